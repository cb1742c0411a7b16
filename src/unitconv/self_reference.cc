#include "unitconv/self_reference.h"

#include <string>
#include <vector>

#include "common/case_folding.h"
#include "unitconv/pascal_lexer.h"

namespace navro {

namespace {

// Routines nested deeper than this are no real code; the method that holds
// them is left as it is rather than followed down without end.
constexpr int kMaxNesting = 64;

struct Use {
  int line;
  size_t column;
  size_t length;
};

bool IsRoutineKeyword(const PascalToken& t) {
  return t.IsKeyword("procedure") || t.IsKeyword("function") || t.IsKeyword("constructor") ||
         t.IsKeyword("destructor") || t.IsKeyword("operator");
}

// The directives that may follow a routine heading in an implementation,
// each closed by its own ";".
bool IsHeadingDirective(const PascalToken& t) {
  static constexpr std::string_view kDirectives[] = {
      "overload",   "inline",       "register", "pascal",  "cdecl",   "stdcall",  "safecall",
      "assembler",  "far",          "near",     "export",  "forward", "external", "static",
      "deprecated", "experimental", "platform", "library", "varargs", "local",    "nostackframe",
      "interrupt",  "reintroduce",  "override", "virtual", "dynamic", "message",  "final"};
  if (t.kind != PascalToken::kIdentifier || t.escaped) return false;
  for (std::string_view d : kDirectives) {
    if (SameTextAscii(t.text, d)) return true;
  }
  return false;
}

// One pass over the tokens from the implementation section on. Methods of
// the class are followed through their nested routines and statement
// blocks; everything between them is only looked through for the next
// method heading.
class SelfReferenceScan {
 public:
  SelfReferenceScan(const LineList& lines, std::string_view component_class, std::string_view name)
      : lexer_(lines, 0), class_(component_class), name_(name) {
    cur_ = lexer_.Next();
  }

  std::vector<Use> Run() {
    while (!AtEnd() && !cur_.IsKeyword("implementation")) Advance();
    while (!AtEnd()) {
      if (cur_.IsKeyword("end")) {
        Advance();
        if (cur_.IsSymbol('.')) break;  // the end of the unit
        continue;
      }
      if (!IsRoutineKeyword(cur_)) {
        Advance();
        continue;
      }
      Advance();
      if (!IsIdentifier(class_)) continue;
      Advance();
      if (!cur_.IsSymbol('.')) continue;
      Advance();
      if (cur_.kind != PascalToken::kIdentifier) continue;
      Advance();
      // Class.Inner.Method is a method of a nested type, whose Self is another.
      if (cur_.IsSymbol('.')) continue;
      size_t mark = uses_.size();
      ParseRoutine(true);
      if (abandoned_) {
        uses_.resize(mark);
        abandoned_ = false;
      }
    }
    return std::move(uses_);
  }

 private:
  bool AtEnd() const { return cur_.kind == PascalToken::kEnd || abandoned_; }
  void Advance() {
    prev_ = cur_;
    cur_ = lexer_.Next();
  }
  bool IsIdentifier(std::string_view name) const {
    return cur_.kind == PascalToken::kIdentifier && SameTextAscii(cur_.Name(), name);
  }

  // Skips a parenthesized part, nested parentheses included, from the "(" at
  // the current token; true when the name occurs in it.
  bool SkipParenthesized() {
    bool names = false;
    int depth = 0;
    do {
      if (cur_.IsSymbol('(')) ++depth;
      if (cur_.IsSymbol(')')) --depth;
      names = names || IsIdentifier(name_);
      Advance();
    } while (depth > 0 && !AtEnd());
    return names;
  }

  // A routine from the token after its name: heading, declarations and
  // statements. Its uses count only when `may_replace` holds and the routine
  // does not declare the name itself.
  void ParseRoutine(bool may_replace) {
    if (nesting_ == kMaxNesting) {
      abandoned_ = true;
      return;
    }
    ++nesting_;
    size_t mark = uses_.size();
    // A name among the parameters or in the result type is declared here.
    bool declares = false;
    while (!AtEnd() && !cur_.IsSymbol(';')) {
      if (cur_.IsSymbol('(')) {
        declares = SkipParenthesized() || declares;
        continue;
      }
      declares = declares || IsIdentifier(name_);
      Advance();
    }
    Advance();
    bool has_body = true;
    while (IsHeadingDirective(cur_)) {
      if (cur_.IsKeyword("forward") || cur_.IsKeyword("external")) has_body = false;
      while (!AtEnd() && !cur_.IsSymbol(';')) Advance();
      Advance();
    }
    if (has_body) {
      declares = ParseDeclarations(may_replace && !declares) || declares;
      // The routines nested in a routine that declares the name see that
      // declaration too: what they replaced is taken back.
      if (declares) uses_.resize(mark);
      if (cur_.IsKeyword("asm")) {
        Advance();
        SkipAsm();
      } else if (cur_.IsKeyword("begin")) {
        Advance();
        ParseStatements(may_replace && !declares);
      }
    }
    --nesting_;
  }

  // The declarations of a routine up to its "begin" or "asm"; nested routines
  // are parsed on their own. True when the name is declared (as a name in a
  // var, const, type or label section, a field of a local type, or anywhere
  // else: a routine's declarations cannot refer to the component's field).
  bool ParseDeclarations(bool may_replace) {
    bool declares = false;
    int type_depth = 0;  // the record, class, object and interface types open here
    while (!AtEnd()) {
      if (type_depth == 0) {
        if (cur_.IsKeyword("begin") || cur_.IsKeyword("asm")) break;
        if (IsRoutineKeyword(cur_)) {
          Advance();
          // "procedure(" or "procedure of object" is a procedural type.
          if (cur_.kind == PascalToken::kIdentifier && !cur_.IsKeyword("of")) {
            Advance();
            ParseRoutine(may_replace && !declares);
          }
          continue;
        }
      }
      declares = declares || IsIdentifier(name_);
      if (cur_.IsKeyword("record")) {
        ++type_depth;
      } else if ((cur_.IsKeyword("class") || cur_.IsKeyword("object") ||
                  cur_.IsKeyword("interface") || cur_.IsKeyword("dispinterface")) &&
                 (prev_.IsSymbol('=') || prev_.IsKeyword("packed"))) {
        // "class;" and "class(TBase);" declare ahead; "class of" is a class
        // reference: none of them has an "end".
        Advance();
        if (cur_.IsSymbol('(')) declares = SkipParenthesized() || declares;
        if (!cur_.IsSymbol(';') && !cur_.IsKeyword("of")) ++type_depth;
        continue;
      } else if (cur_.IsKeyword("end") && type_depth > 0) {
        --type_depth;
      }
      Advance();
    }
    return declares;
  }

  // Statements from after "begin" through the "end" that closes it.
  void ParseStatements(bool may_replace) {
    int depth = 1;
    while (!AtEnd()) {
      if (cur_.IsKeyword("asm")) {
        Advance();
        SkipAsm();
        continue;
      }
      if (cur_.IsKeyword("begin") || cur_.IsKeyword("case") || cur_.IsKeyword("try")) {
        ++depth;
      } else if (cur_.IsKeyword("end")) {
        if (--depth == 0) {
          Advance();
          return;
        }
      } else if (may_replace && IsIdentifier(name_) && !prev_.IsSymbol('.')) {
        uses_.push_back({cur_.line, cur_.column, cur_.text.size()});
      }
      Advance();
    }
  }

  // Assembler through its "end": its operands are no Pascal expressions.
  void SkipAsm() {
    while (!AtEnd() && !cur_.IsKeyword("end")) Advance();
    Advance();
  }

  PascalLexer lexer_;
  std::string_view class_;
  std::string_view name_;
  PascalToken cur_;
  PascalToken prev_;
  std::vector<Use> uses_;
  int nesting_ = 0;
  bool abandoned_ = false;
};

}  // namespace

int ReplaceSelfReferences(LineList& lines, std::string_view component_class,
                          std::string_view name) {
  if (name.empty() || SameTextAscii(name, "Self")) return 0;
  std::vector<Use> uses = SelfReferenceScan(lines, component_class, name).Run();
  std::string line;
  for (size_t i = 0; i < uses.size();) {
    int index = uses[i].line;
    std::string_view old = lines.Get(index);
    line.clear();
    size_t done = 0;
    for (; i < uses.size() && uses[i].line == index; ++i) {
      line.append(old.substr(done, uses[i].column - done)).append("Self");
      done = uses[i].column + uses[i].length;
    }
    line.append(old.substr(done));
    lines.Put(index, line);
  }
  return static_cast<int>(uses.size());
}

}  // namespace navro
