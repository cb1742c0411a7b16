#include "unitconv/self_reference.h"

#include <string>
#include <vector>

#include "common/case_folding.h"
#include "unitconv/pascal_lexer.h"
#include "unitconv/pascal_words.h"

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
    while (!AtEnd() && !Is(PascalWord::kImplementation)) Advance();
    while (!AtEnd()) {
      if (Is(PascalWord::kEnd)) {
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
  bool Is(PascalWord w) const { return cur_word_ == w; }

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
      if (Is(PascalWord::kAsm)) {
        Advance();
        SkipAsm();
      } else if (Is(PascalWord::kBegin)) {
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
        if (Is(PascalWord::kBegin) || Is(PascalWord::kAsm)) break;
        if (IsRoutineWord(cur_word_)) {
          Advance();
          // "procedure(" or "procedure of object" is a procedural type.
          if (cur_.kind == PascalToken::kIdentifier && !Is(PascalWord::kOf)) {
            Advance();
            ParseRoutine(may_replace && !declares);
          }
          continue;
        }
      }
      declares = declares || cur_is_name_;
      if (Is(PascalWord::kRecord)) {
        ++type_depth;
      } else if ((Is(PascalWord::kClass) || Is(PascalWord::kObject) || Is(PascalWord::kInterface) ||
                  Is(PascalWord::kDispinterface)) &&
                 (prev_symbol_ == '=' || prev_word_ == PascalWord::kPacked)) {
        // "class;" and "class(TBase);" declare ahead; "class of" is a class
        // reference: none of them has an "end".
        Advance();
        if (cur_.IsSymbol('(')) declares = SkipParenthesized() || declares;
        if (!cur_.IsSymbol(';') && !Is(PascalWord::kOf)) ++type_depth;
        continue;
      } else if (Is(PascalWord::kEnd) && type_depth > 0) {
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
      if (Is(PascalWord::kAsm)) {
        Advance();
        SkipAsm();
        continue;
      }
      if (Is(PascalWord::kBegin) || Is(PascalWord::kCase) || Is(PascalWord::kTry)) {
        ++depth;
      } else if (Is(PascalWord::kEnd)) {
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
    while (!AtEnd() && !Is(PascalWord::kEnd)) Advance();
    Advance();
  }

  PascalLexer lexer_;
  std::string_view class_;
  std::string_view name_;
  PascalToken cur_;
  PascalWord cur_word_ = PascalWord::kNone;
  bool cur_is_name_ = false;
  char prev_symbol_ = '\0';  // the token before, when it is a one-character symbol
  PascalWord prev_word_ = PascalWord::kNone;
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
