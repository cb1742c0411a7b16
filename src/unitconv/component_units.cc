#include "unitconv/component_units.h"

#include <set>

#include "common/case_folding.h"
#include "platform/file_system.h"
#include "unitconv/pascal_lexer.h"
#include "unitconv/pascal_words.h"
#include "unitconv/uses_entry.h"

namespace navro {

namespace {

// A chain longer than this is taken to loop through units that name each
// other.
constexpr size_t kMaxChainLevels = 64;

struct Token {
  PascalToken t;
  PascalWord w = PascalWord::kNone;
};

// The tokens of the whole unit, directives skipped: a unit is read once and
// looked at forwards and backwards.
std::vector<Token> ReadTokens(const LineList& lines) {
  std::vector<Token> tokens;
  PascalLexer lexer(lines, 0);
  for (;;) {
    Token token;
    lexer.Next(&token.t);
    if (token.t.kind == PascalToken::kEnd) break;
    token.w = Classify(token.t);
    tokens.push_back(token);
  }
  return tokens;
}

size_t FindWord(const std::vector<Token>& tokens, PascalWord word, size_t from = 0) {
  while (from < tokens.size() && tokens[from].w != word) ++from;
  return from;
}

bool IsPlainIdentifier(const Token& token) {
  return token.t.kind == PascalToken::kIdentifier && token.w == PascalWord::kNone;
}

// The class declared at tokens[i] ("Name = class(...)"), when it has a body.
std::optional<DeclaredClass> ClassAt(const std::vector<Token>& tokens, size_t i) {
  if (i + 3 >= tokens.size() || !IsPlainIdentifier(tokens[i]) || !tokens[i + 1].t.IsSymbol('='))
    return std::nullopt;
  size_t at = i + 2;
  if (tokens[at].w == PascalWord::kPacked) ++at;
  if (at >= tokens.size() || tokens[at].w != PascalWord::kClass) return std::nullopt;
  DeclaredClass declared{std::string(tokens[i].t.Name()), "TObject"};
  ++at;
  if (at < tokens.size() && tokens[at].t.IsSymbol('(')) {
    ++at;
    // The first ancestor's last name: ExtCtrls.TPanel is TPanel.
    while (at + 1 < tokens.size() && tokens[at].t.kind == PascalToken::kIdentifier &&
           tokens[at + 1].t.IsSymbol('.')) {
      at += 2;
    }
    if (at >= tokens.size() || tokens[at].t.kind != PascalToken::kIdentifier) return std::nullopt;
    declared.parent = std::string(tokens[at].t.Name());
    while (at < tokens.size() && !tokens[at].t.IsSymbol(')')) ++at;
    ++at;
  }
  if (at >= tokens.size() || tokens[at].t.IsSymbol(';') || tokens[at].w == PascalWord::kOf)
    return std::nullopt;
  return declared;
}

// Whether the routine whose heading begins at tokens[i] (its word) names
// ReadComponentRes in its body. Nested routines are counted in: each has a
// block of its own in front of the routine's.
bool BodyCallsReadComponentRes(const std::vector<Token>& tokens, size_t i) {
  int paren = 0;
  for (++i; i < tokens.size(); ++i) {
    if (tokens[i].t.IsSymbol('(')) ++paren;
    if (tokens[i].t.IsSymbol(')')) --paren;
    if (paren == 0 && tokens[i].t.IsSymbol(';')) break;
  }
  // The blocks open at the place: a record's "end" closes only the record,
  // the last block's "end" a routine's body.
  std::vector<bool> open;  // true for a record
  int nested = 0;
  for (++i; i < tokens.size(); ++i) {
    PascalWord w = tokens[i].w;
    if (open.empty() && (w == PascalWord::kProcedure || w == PascalWord::kFunction ||
                         w == PascalWord::kConstructor || w == PascalWord::kDestructor)) {
      ++nested;
    } else if (w == PascalWord::kBegin || w == PascalWord::kCase || w == PascalWord::kTry ||
               w == PascalWord::kAsm || w == PascalWord::kRecord) {
      open.push_back(w == PascalWord::kRecord);
    } else if (w == PascalWord::kEnd) {
      if (open.empty()) return false;
      bool record = open.back();
      open.pop_back();
      if (open.empty() && !record) {
        if (nested == 0) return false;
        --nested;
      }
    } else if (!open.empty() && IsPlainIdentifier(tokens[i]) &&
               SameTextAscii(tokens[i].t.Name(), "ReadComponentRes")) {
      return true;
    } else if (w == PascalWord::kImplementation || w == PascalWord::kInitialization ||
               w == PascalWord::kFinalization) {
      return false;
    }
  }
  return false;
}

std::vector<DeclaredClass> InterfaceClassesOf(const std::vector<Token>& tokens) {
  std::vector<DeclaredClass> classes;
  size_t from = FindWord(tokens, PascalWord::kInterface);
  size_t to = FindWord(tokens, PascalWord::kImplementation, from);
  for (size_t i = from; i < to; ++i) {
    if (std::optional<DeclaredClass> declared = ClassAt(tokens, i)) classes.push_back(*declared);
  }
  return classes;
}

bool LoadUnit(const std::string& file, LineList* lines) {
  if (!FileExists(file)) return false;
  try {
    lines->LoadFromFile(file);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

const DeclaredClass* FindClass(const std::vector<DeclaredClass>& classes, std::string_view name) {
  for (const DeclaredClass& c : classes) {
    if (SameTextAscii(c.name, name)) return &c;
  }
  return nullptr;
}

}  // namespace

std::vector<DeclaredClass> InterfaceClasses(const LineList& lines) {
  return InterfaceClassesOf(ReadTokens(lines));
}

std::vector<DeclaredClass> ResourceLoadingClasses(const LineList& lines) {
  std::vector<Token> tokens = ReadTokens(lines);
  std::vector<DeclaredClass> classes = InterfaceClassesOf(tokens);
  std::set<std::string> loading;  // upper-cased
  for (size_t i = FindWord(tokens, PascalWord::kImplementation); i < tokens.size(); ++i) {
    if (tokens[i].w != PascalWord::kConstructor) continue;
    // "constructor Name.Create": the class is the name in front of the last
    // full stop of the heading's name.
    size_t at = i + 1;
    std::string_view owner;
    while (at + 2 < tokens.size() && tokens[at].t.kind == PascalToken::kIdentifier &&
           tokens[at + 1].t.IsSymbol('.')) {
      owner = tokens[at].t.Name();
      at += 2;
    }
    if (!owner.empty() && BodyCallsReadComponentRes(tokens, i)) {
      loading.insert(UpperCase(owner));
    }
  }
  std::vector<DeclaredClass> found;
  for (const DeclaredClass& c : classes) {
    if (loading.count(UpperCase(c.name)) != 0) found.push_back(c);
  }
  return found;
}

std::string FolderOf(const std::string& file_name) {
  size_t slash = file_name.find_last_of("/\\:");
  return slash == std::string::npos ? std::string() : file_name.substr(0, slash + 1);
}

std::string FindUnitFile(const std::string& folder, std::string_view unit_name) {
  if (unit_name.empty()) return {};
  std::string base = folder + std::string(unit_name);
  // The file may be spelt in other letter case (OKCANCL1.PAS), as on the
  // systems where such units were written.
  for (const char* ext : {".pas", ".pp"}) {
    std::string found = FindFileAnyCase(base + ext);
    if (!found.empty()) return found;
  }
  return {};
}

std::vector<DeclaredClass> InterfaceClassesOfFile(const std::string& file) {
  LineList lines;
  if (!LoadUnit(file, &lines)) return {};
  return InterfaceClasses(lines);
}

std::string FormRootOf(const std::string& unit_file, std::string_view cls) {
  std::string file = unit_file, wanted(cls);
  // Each step goes one class up; a chain longer than any real one loops.
  for (size_t step = 0; step < kMaxChainLevels; ++step) {
    std::vector<DeclaredClass> classes = InterfaceClassesOfFile(file);
    const DeclaredClass* declared = FindClass(classes, wanted);
    if (declared == nullptr) return {};
    if (SameTextAscii(declared->parent, "TForm") || SameTextAscii(declared->parent, "TFrame")) {
      return declared->parent;
    }
    wanted = declared->parent;
    // The unit whose interface declares the parent, among those this one
    // names; the same unit when it declares the parent itself.
    if (FindClass(classes, wanted) != nullptr) continue;
    LineList lines;
    if (!LoadUnit(file, &lines)) return {};
    std::string next;
    for (const UsesEntry& entry : InterfaceUses(lines).entries) {
      std::string found = FindUnitFile(FolderOf(file), entry.name);
      if (!found.empty() && FindClass(InterfaceClassesOfFile(found), wanted) != nullptr) {
        next = found;
        break;
      }
    }
    if (next.empty()) return {};
    file = next;
  }
  return {};
}

std::optional<std::vector<ComponentLevel>> ReadComponentChain(const std::string& unit_file) {
  LineList lines;
  if (!LoadUnit(unit_file, &lines)) return std::nullopt;
  std::vector<DeclaredClass> loading = ResourceLoadingClasses(lines);
  if (loading.size() != 1) return std::nullopt;
  std::vector<ComponentLevel> chain = {{unit_file, loading[0]}};
  std::set<std::string> seen = {unit_file};
  while (chain.size() < kMaxChainLevels) {
    const ComponentLevel& level = chain.back();
    LineList unit;
    if (!LoadUnit(level.unit_file, &unit)) break;
    std::string folder = FolderOf(level.unit_file);
    std::optional<ComponentLevel> above;
    for (const UsesEntry& entry : InterfaceUses(unit).entries) {
      std::string file = FindUnitFile(folder, entry.name);
      if (file.empty() || seen.count(file) != 0) continue;
      std::vector<DeclaredClass> classes = InterfaceClassesOfFile(file);
      if (const DeclaredClass* parent = FindClass(classes, level.component.parent)) {
        above = ComponentLevel{file, *parent};
        break;
      }
    }
    if (!above) break;
    seen.insert(above->unit_file);
    chain.push_back(*above);
  }
  return chain;
}

}  // namespace navro
