#include "unitconv/pascal_lexer.h"

#include <algorithm>

#include "common/case_folding.h"

namespace navro {

namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Digits count as identifier bytes but cannot start a name, so they are taken out here.
bool IsLetter(char c) { return IsIdentifierByte(c) && !IsDigit(c); }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The caller passes '\0' for b at the end of the line, which pairs with nothing. "(." and ".)" are
// Pascal's other spellings of the square brackets.
bool IsTwoCharSymbol(char a, char b) {
  switch (a) {
    case ':':
    case '+':
    case '-':
    case '/':
      return b == '=';
    case '*':
      return b == '=' || b == '*';
    case '<':
      return b == '=' || b == '>';
    case '>':
      return b == '=';
    case '.':
      return b == '.' || b == ')';
    case '(':
      return b == '.';
    default:
      return false;
  }
}

char At(std::string_view line, size_t i) { return i < line.size() ? line[i] : '\0'; }

// Where each kind of token that starts at `i` ends. Next and Skim both cut
// the tokens with these, so that they never disagree on where one ends.

// A number from its first digit: 12, 1.5, 1E3, 1.5e-3.
size_t DecimalEnd(std::string_view line, size_t i) {
  const size_t size = line.size();
  while (i < size && IsDigit(line[i])) ++i;
  // A full stop belongs to the number only before a digit: 1..9 is a range.
  if (At(line, i) == '.' && IsDigit(At(line, i + 1))) {
    ++i;
    while (i < size && IsDigit(line[i])) ++i;
  }
  if (At(line, i) == 'E' || At(line, i) == 'e') {
    size_t exponent = i + 1;
    if (At(line, exponent) == '+' || At(line, exponent) == '-') ++exponent;
    if (IsDigit(At(line, exponent))) {
      i = exponent;
      while (i < size && IsDigit(line[i])) ++i;
    }
  }
  return i;
}

// Whether a $FF, %101 or &17 number starts at `i`.
bool IsPrefixedNumber(std::string_view line, size_t i) {
  char c = line[i];
  return (c == '$' && IsHexDigit(At(line, i + 1))) ||
         ((c == '%' || c == '&') && IsDigit(At(line, i + 1)));
}

// A $FF, %101 or &17 number from its prefix.
size_t PrefixedEnd(std::string_view line, size_t i) {
  ++i;
  while (i < line.size() && IsHexDigit(line[i])) ++i;
  return i;
}

// A character code from its "#": #39, #$27.
size_t CharCodeEnd(std::string_view line, size_t i) {
  const size_t size = line.size();
  ++i;
  if (At(line, i) == '$') {
    ++i;
    while (i < size && IsHexDigit(line[i])) ++i;
  } else {
    while (i < size && IsDigit(line[i])) ++i;
  }
  return i;
}

// A quoted string from its first apostrophe, with '' inside; it ends at the
// line's end at the latest (in a text, at a CR or LF).
size_t QuotedEnd(std::string_view line, size_t i) {
  const size_t size = line.size();
  ++i;
  while (i < size && line[i] != '\r' && line[i] != '\n') {
    if (line[i++] != '\'') continue;
    if (At(line, i) != '\'') break;  // '' stands for one apostrophe
    ++i;
  }
  return i;
}

size_t SymbolEnd(std::string_view line, size_t i) {
  return i + (IsTwoCharSymbol(line[i], At(line, i + 1)) ? 2 : 1);
}

}  // namespace

// An escaped name such as &End is an ordinary identifier, even where its letters spell a reserved
// word.
bool PascalToken::IsKeyword(std::string_view word) const {
  return kind == kIdentifier && !escaped && SameTextAscii(text, word);
}

// Past the last line, or without a list, line_ becomes an empty view, so Get is not asked for an
// index beyond the end.
void PascalLexer::NextLine() {
  ++line_index_;
  pos_ = 0;
  line_ = lines_ && line_index_ < line_count_ ? lines_->Get(line_index_) : std::string_view();
}

bool PascalLexer::PassToToken() {
  while (HasMoreLines()) {
    if (!comment_end_.empty()) {
      size_t close = line_.find(comment_end_, pos_);
      if (close == std::string_view::npos) {
        NextLine();
        continue;
      }
      pos_ = close + comment_end_.size();
      comment_end_ = {};
    }
    while (pos_ < line_.size() && static_cast<unsigned char>(line_[pos_]) <= 32) ++pos_;
    if (pos_ >= line_.size()) {
      NextLine();
      continue;
    }
    char c = line_[pos_];
    char next = pos_ + 1 < line_.size() ? line_[pos_ + 1] : '\0';
    if (c == '{' || (c == '(' && next == '*')) {
      size_t open = c == '{' ? 1 : 2;
      std::string_view close = c == '{' ? "}" : "*)";
      bool directive = pos_ + open < line_.size() && line_[pos_ + open] == '$';
      if (directives_ && directive && line_.find(close, pos_ + open) != std::string_view::npos) {
        return true;
      }
      comment_end_ = close;
      pos_ += open;
    } else if (c == '/' && next == '/') {
      if (lines_) {
        NextLine();
      } else {
        pos_ = std::min(line_.find_first_of("\r\n", pos_), line_.size());
      }
    } else {
      return true;
    }
  }
  return false;
}

void PascalLexer::Next(PascalToken* out) {
  PascalToken& token = *out;
  token = PascalToken();
  if (!SkipToToken()) return;
  token.line = line_index_;
  token.column = pos_;
  size_t end = pos_;
  const size_t size = line_.size();
  char c = line_[end];
  if (c == '{' || (c == '(' && At(line_, end + 1) == '*')) {
    // Only a directive that closes on its line gets here (SkipToToken).
    std::string_view close = c == '{' ? "}" : "*)";
    token.kind = PascalToken::kDirective;
    end = line_.find(close, end + close.size()) + close.size();
  } else if (IsLetter(c) || (c == '&' && IsLetter(At(line_, end + 1)))) {
    token.kind = PascalToken::kIdentifier;
    token.escaped = c == '&';
    ++end;
    while (end < size && IsIdentifierByte(line_[end])) ++end;
  } else if (IsDigit(c)) {
    token.kind = PascalToken::kNumber;
    end = DecimalEnd(line_, end);
  } else if (IsPrefixedNumber(line_, end)) {
    token.kind = PascalToken::kNumber;
    end = PrefixedEnd(line_, end);
  } else if (c == '#') {
    token.kind = PascalToken::kString;
    end = CharCodeEnd(line_, end);
  } else if (c == '\'') {
    token.kind = PascalToken::kString;
    end = QuotedEnd(line_, end);
  } else {
    token.kind = PascalToken::kSymbol;
    end = SymbolEnd(line_, end);
  }
  token.text = line_.substr(pos_, end - pos_);
  pos_ = end;
}

namespace {

// What NextWord makes of a byte where a token may start.
enum ByteClass : unsigned char { kSymbolByte, kBlankByte, kLetterByte, kNumberByte, kSpecialByte };

// Digits are tested before identifier bytes, which include them. Bytes that no branch names keep
// the zero value, kSymbolByte.
constexpr auto kByteClasses = [] {
  std::array<ByteClass, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    if (b <= 32) {
      classes[b] = kBlankByte;
    } else if (IsDigit(c) || c == '$' || c == '%' || c == '#') {
      classes[b] = kNumberByte;
    } else if (IsIdentifierByte(c)) {
      classes[b] = kLetterByte;
    } else if (c == '{' || c == '(' || c == '/' || c == '\'' || c == '&') {
      classes[b] = kSpecialByte;  // a comment, a directive, a string, an escape
    }
  }
  return classes;
}();

}  // namespace

// Gives the next word that passes the filter, or the next directive if those are wanted, and a
// fresh token at the end. The filter knows only length, first and last letter: one built for Close
// also lets Crate through, so the caller must still compare the text.
void PascalLexer::NextWord(const WordFilter& filter, PascalToken* out) {
  for (;;) {
    if (!comment_end_.empty() || pos_ >= line_.size()) {
      if (!SkipToToken()) break;
    }
    // Words, numbers, blanks and symbols are passed over here, byte by byte;
    // the rest is left to Next.
    const size_t size = line_.size();
    size_t i = pos_;
    bool special = false;
    while (i < size && !special) {
      char c = line_[i];
      switch (kByteClasses[static_cast<unsigned char>(c)]) {
        case kLetterByte: {
          size_t start = i++;
          while (i < size && IsIdentifierByte(line_[i])) ++i;
          // Setting bit 0x20 folds capitals onto small letters. Other bytes land at 26 or above,
          // some by unsigned wraparound, so a word such as Form1, which ends in a digit, is passed
          // over.
          unsigned letter = static_cast<unsigned char>(c | 0x20) - 'a';
          unsigned last = static_cast<unsigned char>(line_[i - 1] | 0x20) - 'a';
          size_t length = i - start;
          // The length test comes first because it guards the index into both tables.
          if (length < filter.first.size() && letter < 26 && last < 26 &&
              ((filter.first[length] >> letter) & 1) && ((filter.last[length] >> last) & 1)) {
            // Going back to the word's start lets Next fill in the token and move pos_ behind it.
            pos_ = start;
            Next(out);
            return;
          }
          break;
        }
        case kNumberByte:
          // Its letters are hexadecimal digits or an exponent, never a word.
          ++i;
          while (i < size && IsIdentifierByte(line_[i])) ++i;
          break;
        case kSpecialByte:
          if (c == '\'') {
            // A string, with '' inside; it ends at its line's end at the latest.
            for (++i; i < size; ++i) {
              if (line_[i] != '\'') continue;
              if (i + 1 == size || line_[i + 1] != '\'') break;
              ++i;
            }
            ++i;
          } else if ((c == '(' || c == '/') &&
                     (i + 1 == size || line_[i + 1] != (c == '(' ? '*' : '/'))) {
            ++i;  // a symbol, not a comment
          } else {
            special = true;
          }
          break;
        default:
          ++i;
          break;
      }
    }
    // An unclosed string leaves i one beyond the end: for 'ab without its second apostrophe, size
    // is 3 and i is 4.
    pos_ = std::min(i, size);
    if (!special) {
      if (comment_end_.empty()) NextLine();
      continue;
    }
    if (!SkipToToken()) break;  // past a comment
    // The byte is read again because a skipped comment may have ended further on or on a later
    // line. If an ordinary word or number stands there, no branch applies and the next round scans
    // it.
    char c = line_[pos_];
    if (c == '&') {
      // An escaped identifier is never a word.
      ++pos_;
      while (pos_ < size && IsIdentifierByte(line_[pos_])) ++pos_;
    } else if (c == '\'' || c == '{' || c == '(') {
      // Next is called for strings and symbols too, just to get past them; only a directive is
      // handed out.
      Next(out);
      if (out->kind == PascalToken::kDirective) return;
    } else if (c == '/') {
      ++pos_;
    }
  }
  *out = PascalToken();
}

namespace {

// What Skim makes of a byte where a token may start.
enum SkimClass : unsigned char {
  kSkimSymbol,
  kSkimBlank,
  kSkimLetter,
  kSkimDigit,
  kSkimPrefix,  // $ or %: a number or a symbol
  kSkimAmpersand,
  kSkimHash,
  kSkimQuote,
  kSkimParenthesis,  // a symbol or a comment
  kSkimSlash,        // a symbol or a comment
  kSkimBrace,
};

constexpr auto kSkimClasses = [] {
  std::array<SkimClass, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    if (b <= 32) {
      classes[b] = kSkimBlank;
    } else if (IsDigit(c)) {
      classes[b] = kSkimDigit;
    } else if (IsIdentifierByte(c)) {
      classes[b] = kSkimLetter;
    }
  }
  classes['$'] = kSkimPrefix;
  classes['%'] = kSkimPrefix;
  classes['&'] = kSkimAmpersand;
  classes['#'] = kSkimHash;
  classes['\''] = kSkimQuote;
  classes['('] = kSkimParenthesis;
  classes['/'] = kSkimSlash;
  classes['{'] = kSkimBrace;
  return classes;
}();

// Whether the four bytes at `word` are Self in any letter case.
inline bool IsSelf(const char* word) {
  return ((word[0] | 0x20) == 's') & ((word[1] | 0x20) == 'e') & ((word[2] | 0x20) == 'l') &
         ((word[3] | 0x20) == 'f');
}

}  // namespace

void PascalLexer::Skim(const IdentifierFilter& filter, PascalToken* out, TokensBehind* behind) {
  TokensBehind last = *behind;
  auto passed = [&last](char symbol, bool self) {
    last.self_before = last.self;
    last.self = self;
    last.symbol = symbol;
  };
  while (SkipToToken()) {
    const std::string_view line = line_;
    const size_t size = line.size();
    size_t i = pos_;
    char c = line[i];
    if (c == '{' || (c == '(' && At(line, i + 1) == '*')) {
      // A directive that closes on its line, reported: SkipToToken has
      // passed over every other comment.
      Next(out);
      *behind = last;
      return;
    }
    // Tokens are passed over here up to the line's end or a comment.
    bool comment = false;
    while (i < size && !comment) {
      c = line[i];
      // Blanks and words are most of the statements' bytes: told apart
      // before the switch.
      if (c == ' ') {
        ++i;
        continue;
      }
      SkimClass kind = kSkimClasses[static_cast<unsigned char>(c)];
      if (kind == kSkimLetter) {
        size_t start = i++;
        while (i < size && IsIdentifierByte(line[i])) ++i;
        size_t length = i - start;
        if (filter.Holds(line.data() + start, length)) {
          pos_ = start;
          Next(out);
          *behind = last;
          return;
        }
        passed('\0', length == 4 && IsSelf(line.data() + start));
        continue;
      }
      switch (kind) {
        case kSkimBlank:
          ++i;
          break;
        case kSkimLetter:  // told above
        case kSkimDigit:
          i = DecimalEnd(line, i);
          passed('\0', false);
          break;
        case kSkimAmpersand:
          if (IsLetter(At(line, i + 1))) {
            // An escaped identifier: its name is looked for, and it is
            // never Self.
            size_t start = i;
            i += 2;
            while (i < size && IsIdentifierByte(line[i])) ++i;
            if (filter.Holds(line.data() + start + 1, i - start - 1)) {
              pos_ = start;
              Next(out);
              *behind = last;
              return;
            }
            passed('\0', false);
            break;
          }
          [[fallthrough]];
        case kSkimPrefix:
          if (IsPrefixedNumber(line, i)) {
            i = PrefixedEnd(line, i);
            passed('\0', false);
            break;
          }
          i = SymbolEnd(line, i);  // a one-byte symbol
          passed(c, false);
          break;
        case kSkimHash:
          i = CharCodeEnd(line, i);
          passed('\0', false);
          break;
        case kSkimQuote:
          i = QuotedEnd(line, i);
          passed('\0', false);
          break;
        case kSkimParenthesis:
        case kSkimSlash:
          if (At(line, i + 1) == (c == '(' ? '*' : '/')) {
            comment = true;
            break;
          }
          [[fallthrough]];
        case kSkimSymbol:
          if (IsTwoCharSymbol(c, At(line, i + 1))) {
            i += 2;
            passed('\0', false);
          } else {
            ++i;
            passed(c, false);
          }
          break;
        case kSkimBrace:
          comment = true;
          break;
      }
    }
    // At a comment, SkipToToken passes over it; at the line's end, it
    // moves to the next line.
    pos_ = std::min(i, size);
  }
  *out = PascalToken();
  *behind = last;
}

}  // namespace navro
