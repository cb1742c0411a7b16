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

// The reserved words that the scan follows. Each identifier is looked up
// once, when it is read.
enum class Word {
  kNone,
  kAsm,
  kBegin,
  kCase,
  kClass,
  kConstructor,
  kDestructor,
  kDispinterface,
  kEnd,
  kFunction,
  kImplementation,
  kInterface,
  kObject,
  kOf,
  kOperator,
  kPacked,
  kProcedure,
  kRecord,
  kTry,
};

Word Classify(const PascalToken& t) {
  if (t.kind != PascalToken::kIdentifier || t.escaped) return Word::kNone;
  std::string_view s = t.text;
  char lower[16];
  if (s.size() < 2 || s.size() > sizeof lower) return Word::kNone;
  for (size_t i = 0; i < s.size(); ++i) lower[i] = static_cast<char>(s[i] | 0x20);
  std::string_view w(lower, s.size());
  // A letter's bit 0x20 makes it small; other characters that it changes
  // give no word below, as every word is made of letters only.
  switch (w.size()) {
    case 2:
      return w == "of" ? Word::kOf : Word::kNone;
    case 3:
      return w == "end"   ? Word::kEnd
             : w == "try" ? Word::kTry
             : w == "asm" ? Word::kAsm
                          : Word::kNone;
    case 4:
      return w == "case" ? Word::kCase : Word::kNone;
    case 5:
      return w == "begin" ? Word::kBegin : w == "class" ? Word::kClass : Word::kNone;
    case 6:
      return w == "record"   ? Word::kRecord
             : w == "object" ? Word::kObject
             : w == "packed" ? Word::kPacked
                             : Word::kNone;
    case 8:
      return w == "function" ? Word::kFunction : w == "operator" ? Word::kOperator : Word::kNone;
    case 9:
      return w == "procedure"   ? Word::kProcedure
             : w == "interface" ? Word::kInterface
                                : Word::kNone;
    case 10:
      return w == "destructor" ? Word::kDestructor : Word::kNone;
    case 11:
      return w == "constructor" ? Word::kConstructor : Word::kNone;
    case 13:
      return w == "dispinterface" ? Word::kDispinterface : Word::kNone;
    case 14:
      return w == "implementation" ? Word::kImplementation : Word::kNone;
    default:
      return Word::kNone;
  }
}

bool IsRoutineWord(Word w) {
  return w == Word::kProcedure || w == Word::kFunction || w == Word::kConstructor ||
         w == Word::kDestructor || w == Word::kOperator;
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
    Read();
  }

  std::vector<Use> Run() {
    while (!AtEnd() && !Is(Word::kImplementation)) Advance();
    while (!AtEnd()) {
      if (Is(Word::kEnd)) {
        Advance();
        if (cur_.IsSymbol('.')) break;  // the end of the unit
        continue;
      }
      if (!IsRoutineWord(cur_word_)) {
        Advance();
        continue;
      }
      Advance();
      if (cur_.kind != PascalToken::kIdentifier || !SameTextAscii(cur_.Name(), class_)) continue;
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
    prev_symbol_ = cur_.kind == PascalToken::kSymbol && cur_.text.size() == 1 ? cur_.text[0] : '\0';
    prev_word_ = cur_word_;
    Read();
  }
  void Read() {
    lexer_.Next(&cur_);
    cur_word_ = Classify(cur_);
    // The first letters are compared before the whole words: most
    // identifiers of the name's length differ there already.
    std::string_view word = cur_.Name();
    cur_is_name_ = cur_.kind == PascalToken::kIdentifier && word.size() == name_.size() &&
                   (word[0] | 0x20) == (name_[0] | 0x20) && SameTextAscii(word, name_);
  }
  bool Is(Word w) const { return cur_word_ == w; }

  // Skips a parenthesized part, nested parentheses included, from the "(" at
  // the current token; true when the name occurs in it.
  bool SkipParenthesized() {
    bool names = false;
    int depth = 0;
    do {
      if (cur_.IsSymbol('(')) ++depth;
      if (cur_.IsSymbol(')')) --depth;
      names = names || cur_is_name_;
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
      declares = declares || cur_is_name_;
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
      if (Is(Word::kAsm)) {
        Advance();
        SkipAsm();
      } else if (Is(Word::kBegin)) {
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
        if (Is(Word::kBegin) || Is(Word::kAsm)) break;
        if (IsRoutineWord(cur_word_)) {
          Advance();
          // "procedure(" or "procedure of object" is a procedural type.
          if (cur_.kind == PascalToken::kIdentifier && !Is(Word::kOf)) {
            Advance();
            ParseRoutine(may_replace && !declares);
          }
          continue;
        }
      }
      declares = declares || cur_is_name_;
      if (Is(Word::kRecord)) {
        ++type_depth;
      } else if ((Is(Word::kClass) || Is(Word::kObject) || Is(Word::kInterface) ||
                  Is(Word::kDispinterface)) &&
                 (prev_symbol_ == '=' || prev_word_ == Word::kPacked)) {
        // "class;" and "class(TBase);" declare ahead; "class of" is a class
        // reference: none of them has an "end".
        Advance();
        if (cur_.IsSymbol('(')) declares = SkipParenthesized() || declares;
        if (!cur_.IsSymbol(';') && !Is(Word::kOf)) ++type_depth;
        continue;
      } else if (Is(Word::kEnd) && type_depth > 0) {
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
      if (Is(Word::kAsm)) {
        Advance();
        SkipAsm();
        continue;
      }
      if (Is(Word::kBegin) || Is(Word::kCase) || Is(Word::kTry)) {
        ++depth;
      } else if (Is(Word::kEnd)) {
        if (--depth == 0) {
          Advance();
          return;
        }
      } else if (may_replace && cur_is_name_ && prev_symbol_ != '.') {
        uses_.push_back({cur_.line, cur_.column, cur_.text.size()});
      }
      Advance();
    }
  }

  // Assembler through its "end": its operands are no Pascal expressions.
  void SkipAsm() {
    while (!AtEnd() && !Is(Word::kEnd)) Advance();
    Advance();
  }

  PascalLexer lexer_;
  std::string_view class_;
  std::string_view name_;
  PascalToken cur_;
  Word cur_word_ = Word::kNone;
  bool cur_is_name_ = false;
  char prev_symbol_ = '\0';  // the token before, when it is a one-character symbol
  Word prev_word_ = Word::kNone;
  std::vector<Use> uses_;
  int nesting_ = 0;
  bool abandoned_ = false;
};

// True when `word` stands in `line` in any letter case, not as part of a
// longer identifier.
bool HoldsWord(std::string_view line, std::string_view word) {
  for (size_t at = FindIgnoringCase(line, word); at != std::string_view::npos;
       at = FindIgnoringCase(line, word, at + 1)) {
    size_t end = at + word.size();
    if ((at == 0 || !IsIdentifierByte(line[at - 1])) &&
        (end == line.size() || !IsIdentifierByte(line[end]))) {
      return true;
    }
  }
  return false;
}

}  // namespace

int ReplaceSelfReferences(LineList& lines, std::string_view component_class,
                          std::string_view name) {
  if (name.empty() || SameTextAscii(name, "Self")) return 0;
  // Most units never name the component: a plain search settles that at a
  // fraction of the cost of reading the tokens.
  bool named = false;
  for (int i = 0, n = lines.Count(); i < n && !named; ++i) named = HoldsWord(lines.Get(i), name);
  if (!named) return 0;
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
