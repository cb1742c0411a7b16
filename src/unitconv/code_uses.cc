#include "unitconv/code_uses.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "common/case_folding.h"
#include "unitconv/pascal_lexer.h"
#include "unitconv/pascal_words.h"

namespace navro {

namespace {

// Routines nested deeper than this are no real code; the method that holds
// them is left as it is rather than followed down without end.
constexpr int kMaxNesting = 64;

constexpr size_t kNoName = kMaxCodeUseNames;

// One pass over the tokens from the implementation section on. Routines are
// followed through their nested routines and statement blocks, the unit's
// own blocks through their statements; what stands between them is looked
// through for the next routine heading. A set of names is a bit mask of
// their indices.
class CodeUseScan {
 public:
  CodeUseScan(const LineList& lines, std::string_view component_class,
              std::span<const std::string_view> names, uint64_t as_self)
      : lexer_(lines, 0), class_(component_class), names_(names), as_self_(as_self) {
    implementation_filter_.Add("implementation");
    for (std::string_view word : {"asm", "begin", "case", "try", "end"}) {
      statement_filter_.Add(word);
    }
    for (std::string_view name : names_) {
      statement_filter_.Add(name);
      name_filter_.Add(name);
    }
    Read();
  }

  std::vector<CodeUse> Run() {
    // The interface (of a form unit mostly its class's fields) is passed
    // over as statements are.
    while (!AtEnd() && !Is(PascalWord::kImplementation)) SkimTo(implementation_filter_);
    Advance();
    int type_depth = 0;  // the types opened in a type section of the implementation
    uint64_t unused = 0;
    while (!AtEnd()) {
      if (type_depth == 0) {
        if (!recovering_ && (Is(PascalWord::kBegin) || Is(PascalWord::kInitialization) ||
                             Is(PascalWord::kFinalization))) {
          Advance();
          ParseUnitBlock();
          break;
        }
        if (Is(PascalWord::kEnd)) {
          Advance();
          if (cur_.IsSymbol('.')) break;  // the end of the unit
          continue;
        }
        if (IsRoutineWord(cur_word_)) {
          size_t mark = uses_.size();
          ParseUnitRoutine();
          if (abandoned_) {
            uses_.resize(mark);
            abandoned_ = false;
            recovering_ = true;
          }
          continue;
        }
      }
      StepDeclaration(type_depth, unused);
    }
    return std::move(uses_);
  }

 private:
  bool AtEnd() const { return cur_.kind == PascalToken::kEnd || abandoned_; }
  void Advance() {
    self_link_line_ = -1;
    before_previous_is_self_ = previous_is_self_;
    previous_is_self_ = cur_.IsKeyword("Self");
    prev_symbol_ = cur_.kind == PascalToken::kSymbol && cur_.text.size() == 1 ? cur_.text[0] : '\0';
    prev_word_ = cur_word_;
    Read();
  }
  void Read() {
    lexer_.Next(&cur_);
    Identify();
  }
  // Like Advance up to the next token that is a name looked for or a word
  // that opens or closes a block of statements: what the statements look
  // at.
  void SkimStatements() { SkimTo(statement_filter_); }
  // Like Advance up to the next identifier that `filter` holds. The word
  // before that token is not kept (only declarations ask).
  void SkimTo(const PascalLexer::IdentifierFilter& filter) {
    self_link_line_ = -1;
    PascalLexer::TokensBehind behind;
    behind.self_before = previous_is_self_;
    behind.self = cur_.IsKeyword("Self");
    behind.symbol =
        cur_.kind == PascalToken::kSymbol && cur_.text.size() == 1 ? cur_.text[0] : '\0';
    lexer_.Skim(filter, &cur_, &behind);
    before_previous_is_self_ = behind.self_before;
    previous_is_self_ = behind.self;
    prev_symbol_ = behind.symbol;
    prev_word_ = PascalWord::kNone;
    Identify();
  }
  // The word and the name that the current token is.
  void Identify() {
    cur_word_ = Classify(cur_);
    cur_name_ = kNoName;
    if (cur_.kind != PascalToken::kIdentifier) return;
    // The first letters are compared before the whole words: most
    // identifiers of a name's length differ there already.
    std::string_view word = cur_.Name();
    if (!name_filter_.Holds(word.data(), word.size())) return;
    for (size_t i = 0; i < names_.size(); ++i) {
      std::string_view name = names_[i];
      if (word.size() == name.size() && (word[0] | 0x20) == (name[0] | 0x20) &&
          SameTextAscii(word, name)) {
        cur_name_ = i;
        break;
      }
    }
  }
  bool Is(PascalWord w) const { return cur_word_ == w; }
  uint64_t CurMask() const { return cur_name_ == kNoName ? 0 : uint64_t{1} << cur_name_; }

  void RecordUse(bool in_method) {
    CodeUse::Qualifier qualifier = prev_symbol_ != '.'        ? CodeUse::kUnqualified
                                   : before_previous_is_self_ ? CodeUse::kSelf
                                                              : CodeUse::kOther;
    uses_.push_back({cur_.line, cur_.column, cur_.text.size(), cur_name_, in_method, qualifier,
                     self_link_line_, self_link_column_});
  }

  // After a use that stands for Self (the current token, just recorded):
  // moves on as the scan of a text with Self there would, so that the token
  // after it and a "." sees that Self behind it, and knows where it stands.
  // The tokens passed are none that the statements would stop at.
  void PassUseAsSelf() {
    int line = cur_.line;
    size_t column = cur_.column;
    Advance();
    previous_is_self_ = true;
    if (!cur_.IsSymbol('.')) return;
    Advance();
    self_link_line_ = line;
    self_link_column_ = column;
  }

  // Takes back the uses from `mark` on of the names in `declared`.
  void DropUses(size_t mark, uint64_t declared) {
    auto kept = std::remove_if(uses_.begin() + static_cast<std::ptrdiff_t>(mark), uses_.end(),
                               [&](const CodeUse& u) { return (declared >> u.name) & 1; });
    uses_.erase(kept, uses_.end());
  }

  // Skips a parenthesized part, nested parentheses included, from the "(" at
  // the current token; returns the names that occur in it.
  uint64_t SkipParenthesized() {
    uint64_t names = 0;
    int depth = 0;
    do {
      if (cur_.IsSymbol('(')) ++depth;
      if (cur_.IsSymbol(')')) --depth;
      names |= CurMask();
      Advance();
    } while (depth > 0 && !AtEnd());
    return names;
  }

  // One token of a declaration part, which adds a name that stands there to
  // `declares` and follows the record, class, object and interface types
  // opened there in `type_depth`.
  void StepDeclaration(int& type_depth, uint64_t& declares) {
    declares |= CurMask();
    if (Is(PascalWord::kRecord)) {
      ++type_depth;
    } else if ((Is(PascalWord::kClass) || Is(PascalWord::kObject) || Is(PascalWord::kInterface) ||
                Is(PascalWord::kDispinterface)) &&
               (prev_symbol_ == '=' || prev_word_ == PascalWord::kPacked)) {
      // "class;" and "class(TBase);" declare ahead; "class of" is a class
      // reference: none of them has an "end".
      Advance();
      if (cur_.IsSymbol('(')) declares |= SkipParenthesized();
      if (!cur_.IsSymbol(';') && !Is(PascalWord::kOf)) ++type_depth;
      return;
    } else if (Is(PascalWord::kEnd) && type_depth > 0) {
      --type_depth;
    }
    Advance();
  }

  // A routine of the unit from its procedure, function, constructor,
  // destructor or operator word: Class.Method is a method of the component
  // only with the component's class, and Class.Inner.Method is a method of a
  // nested type, whose Self is another.
  void ParseUnitRoutine() {
    Advance();
    // "procedure(" or "procedure of object" is a procedural type.
    if (cur_.kind != PascalToken::kIdentifier || Is(PascalWord::kOf)) return;
    bool of_class = SameTextAscii(cur_.Name(), class_);
    int parts = 1;
    Advance();
    while (cur_.IsSymbol('.')) {
      Advance();
      if (cur_.kind != PascalToken::kIdentifier) return;
      Advance();
      ++parts;
    }
    bool method = of_class && parts == 2;
    // After routines nested past any real depth, the text is no unit
    // structure to follow: only the next method heading is trusted again.
    if (recovering_ && !method) return;
    recovering_ = false;
    ParseRoutine(method, 0);
  }

  // A routine from the token after its name: heading, declarations and
  // statements. The names in `hidden` are declared by the routines around it.
  void ParseRoutine(bool in_method, uint64_t hidden) {
    if (nesting_ == kMaxNesting) {
      abandoned_ = true;
      return;
    }
    ++nesting_;
    size_t mark = uses_.size();
    // A name among the parameters or in the result type is declared here.
    uint64_t declares = 0;
    while (!AtEnd() && !cur_.IsSymbol(';')) {
      if (cur_.IsSymbol('(')) {
        declares |= SkipParenthesized();
        continue;
      }
      declares |= CurMask();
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
      declares |= ParseDeclarations(in_method, hidden | declares);
      // The routines nested in a routine that declares a name see that
      // declaration too: what they found of it is taken back.
      if (declares != 0) DropUses(mark, declares);
      if (Is(PascalWord::kAsm)) {
        Advance();
        SkipAsm();
      } else if (Is(PascalWord::kBegin)) {
        Advance();
        ParseStatements(in_method, hidden | declares);
      }
    }
    --nesting_;
  }

  // The declarations of a routine up to its "begin" or "asm"; nested routines
  // are parsed on their own. Returns the names declared: a name in a var,
  // const, type or label section, a field of a local type, a nested
  // routine's name, or anywhere else (a routine's declarations cannot refer
  // to the unit's other objects by these names).
  uint64_t ParseDeclarations(bool in_method, uint64_t hidden) {
    uint64_t declares = 0;
    int type_depth = 0;
    while (!AtEnd()) {
      if (type_depth == 0) {
        if (Is(PascalWord::kBegin) || Is(PascalWord::kAsm)) break;
        if (IsRoutineWord(cur_word_)) {
          Advance();
          if (cur_.kind == PascalToken::kIdentifier && !Is(PascalWord::kOf)) {
            declares |= CurMask();
            Advance();
            ParseRoutine(in_method, hidden | declares);
          }
          continue;
        }
      }
      StepDeclaration(type_depth, declares);
    }
    return declares;
  }

  // Statements from after "begin" through the "end" that closes it.
  void ParseStatements(bool in_method, uint64_t hidden) {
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
      } else if ((CurMask() & ~hidden) != 0) {
        RecordUse(in_method);
        if (in_method && prev_symbol_ != '.' && ((as_self_ >> cur_name_) & 1) != 0) {
          PassUseAsSelf();
          continue;
        }
      }
      SkimStatements();
    }
  }

  // The unit's initialization, finalization or main block through the
  // "end." of the unit: statements outside every routine.
  void ParseUnitBlock() {
    while (!AtEnd()) {
      if (Is(PascalWord::kAsm)) {
        Advance();
        SkipAsm();
        continue;
      }
      if (Is(PascalWord::kEnd)) {
        Advance();
        if (cur_.IsSymbol('.')) return;
        continue;
      }
      if (cur_name_ != kNoName) RecordUse(false);
      SkimStatements();
    }
  }

  // Assembler through its "end": its operands are no Pascal expressions.
  void SkipAsm() {
    while (!AtEnd() && !Is(PascalWord::kEnd)) Advance();
    Advance();
  }

  PascalLexer lexer_;
  PascalLexer::IdentifierFilter statement_filter_;  // the names and the blocks' words
  PascalLexer::IdentifierFilter name_filter_;
  PascalLexer::IdentifierFilter implementation_filter_;
  std::string_view class_;
  std::span<const std::string_view> names_;
  uint64_t as_self_;
  // While the current token is the second after a use taken for Self, that
  // use's place.
  int self_link_line_ = -1;
  size_t self_link_column_ = 0;
  PascalToken cur_;
  PascalWord cur_word_ = PascalWord::kNone;
  size_t cur_name_ = kNoName;
  char prev_symbol_ = '\0';  // the token before, when it is a one-character symbol
  PascalWord prev_word_ = PascalWord::kNone;
  bool previous_is_self_ = false;         // the token before is Self
  bool before_previous_is_self_ = false;  // the token before that is Self
  std::vector<CodeUse> uses_;
  int nesting_ = 0;
  bool abandoned_ = false;
  bool recovering_ = false;
};

}  // namespace

uint64_t NamesStanding(const LineList& lines, std::span<const std::string_view> names,
                       bool first_only) {
  static const auto kIdentifierBytes = [] {
    std::array<bool, 256> bytes{};
    for (int c = 0; c < 256; ++c) bytes[c] = IsIdentifierByte(static_cast<char>(c));
    return bytes;
  }();
  names = names.first(std::min(names.size(), size_t{64}));
  // For each length below 64, the names of that length (a bit mask of their
  // indices) and their first and last bytes, each folded to 5 bits (a
  // letter's two cases fold alike): most identifiers of a unit are told
  // apart from every name by these.
  constexpr size_t kShort = 64;
  std::array<uint64_t, kShort> of_length{};
  std::array<uint32_t, kShort> firsts{}, lasts{};
  auto bit = [](char c) { return uint32_t{1} << (static_cast<unsigned char>(c) & 31); };
  uint64_t long_names = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string_view name = names[i];
    if (name.empty()) continue;
    if (name.size() >= kShort) {
      long_names |= uint64_t{1} << i;
      continue;
    }
    of_length[name.size()] |= uint64_t{1} << i;
    firsts[name.size()] |= bit(name.front());
    lasts[name.size()] |= bit(name.back());
  }
  uint64_t standing = 0;
  auto look = [&](const char* word, size_t length) {
    uint64_t candidates;
    if (length < kShort) {
      if ((firsts[length] & bit(word[0])) == 0 || (lasts[length] & bit(word[length - 1])) == 0) {
        return;
      }
      candidates = of_length[length];
    } else {
      candidates = long_names;
    }
    for (candidates &= ~standing; candidates != 0; candidates &= candidates - 1) {
      int i = std::countr_zero(candidates);
      if (names[i].size() == length && SameTextAscii({word, length}, names[i])) {
        standing |= uint64_t{1} << i;
      }
    }
  };
  auto identifier_byte = [](char c) { return kIdentifierBytes[static_cast<unsigned char>(c)]; };
  for (int i = 0, n = lines.Count(); i < n && !(first_only && standing != 0); ++i) {
    std::string_view line = lines.Get(i);
    const char* p = line.data();
    const char* end = p + line.size();
    while (p < end) {
      if (!identifier_byte(*p)) {
        ++p;
        continue;
      }
      const char* start = p;
      while (++p < end && identifier_byte(*p)) {
      }
      auto length = static_cast<size_t>(p - start);
      look(start, length);
      // A run that begins as a number ("1E3", "$FF", "#39") may go on as an
      // identifier right after the number's last digit: any tail of it may
      // be one.
      if ((*start >= '0' && *start <= '9') || (start > line.data() && start[-1] == '$')) {
        for (size_t tail = 1; tail < length; ++tail) look(start + tail, length - tail);
      }
    }
  }
  return standing;
}

std::vector<CodeUse> FindCodeUses(const LineList& lines, std::string_view component_class,
                                  std::span<const std::string_view> names, uint64_t as_self) {
  if (names.empty()) return {};
  return CodeUseScan(lines, component_class, names.first(std::min(names.size(), kMaxCodeUseNames)),
                     as_self)
      .Run();
}

}  // namespace navro
