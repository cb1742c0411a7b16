/*
 * Cuts Pascal source, given as a list of lines or as one text, into tokens. The position in the
 * current line and the closing mark of an open comment are the state that calls share, so a
 * comment may run over several lines. SkipToToken moves to the first byte of a token, and Next
 * measures the token from there. NextWord is the quick way through: it passes over bytes by class
 * and hands only promising words and directives to Next.
 */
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

// On true, pos_ is at the first byte of a token; on false, the text has run out. A comment left
// open swallows the rest of the text.
bool PascalLexer::SkipToToken() {
  while (HasMoreLines()) {
    if (!comment_end_.empty()) {
      // Only the mark that matches the opening one counts: in "{ a *) b }" the comment ends at the
      // brace.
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
      // A directive that is not wanted, or not closed on this line, is skipped like a comment.
      // Next relies on this when it looks for the closing mark without testing for a miss.
      if (directives_ && directive && line_.find(close, pos_ + open) != std::string_view::npos) {
        return true;
      }
      comment_end_ = close;
      // Stepping over the opening first keeps "(*)" from closing itself with its own star.
      pos_ += open;
    } else if (c == '/' && next == '/') {
      if (lines_) {
        NextLine();
      } else {
        // A single text holds its line breaks itself, so the comment ends at the next CR or LF, or
        // at the end of the text if there is none.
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
  // The reset comes before the search, so at the end of the text the caller gets a fresh token and
  // nothing left from the last one.
  token = PascalToken();
  if (!SkipToToken()) return;
  token.line = line_index_;
  token.column = pos_;
  size_t end = pos_;
  const size_t size = line_.size();
  auto at = [&](size_t i) { return i < size ? line_[i] : '\0'; };
  char c = line_[end];
  if (c == '{' || (c == '(' && at(end + 1) == '*')) {
    // Only a directive that closes on its line gets here (SkipToToken).
    std::string_view close = c == '{' ? "}" : "*)";
    token.kind = PascalToken::kDirective;
    // Opening and closing marks have the same length, so this starts right after the opening: 1
    // byte on for "{$", 2 for "(*$".
    end = line_.find(close, end + close.size()) + close.size();
  } else if (IsLetter(c) || (c == '&' && IsLetter(at(end + 1)))) {
    token.kind = PascalToken::kIdentifier;
    token.escaped = c == '&';
    ++end;
    while (end < size && IsIdentifierByte(line_[end])) ++end;
  } else if (IsDigit(c)) {
    token.kind = PascalToken::kNumber;
    while (end < size && IsDigit(line_[end])) ++end;
    // A full stop belongs to the number only before a digit: 1..9 is a range.
    if (at(end) == '.' && IsDigit(at(end + 1))) {
      ++end;
      while (end < size && IsDigit(line_[end])) ++end;
    }
    if (at(end) == 'E' || at(end) == 'e') {
      // The exponent is tried on a separate index and accepted only with a digit: 1E+5 is one
      // number, while 2End gives the number 2 and the identifier End.
      size_t exponent = end + 1;
      if (at(exponent) == '+' || at(exponent) == '-') ++exponent;
      if (IsDigit(at(exponent))) {
        end = exponent;
        while (end < size && IsDigit(line_[end])) ++end;
      }
    }
  } else if ((c == '$' && IsHexDigit(at(end + 1))) ||
             ((c == '%' || c == '&') && IsDigit(at(end + 1)))) {
    token.kind = PascalToken::kNumber;
    ++end;
    while (end < size && IsHexDigit(line_[end])) ++end;
  } else if (c == '#') {
    // Each character code is a token of its own, so #13#10 gives two.
    token.kind = PascalToken::kString;
    ++end;
    if (at(end) == '$') {
      ++end;
      while (end < size && IsHexDigit(line_[end])) ++end;
    } else {
      while (end < size && IsDigit(line_[end])) ++end;
    }
  } else if (c == '\'') {
    token.kind = PascalToken::kString;
    ++end;
    // In a text, the line's end is a CR or LF.
    while (end < size && line_[end] != '\r' && line_[end] != '\n') {
      // The index moves past the byte before the test, so at(end) is the one after an apostrophe:
      // 'It''s' stays one token.
      if (line_[end++] != '\'') continue;
      if (at(end) != '\'') break;  // '' stands for one apostrophe
      ++end;
    }
  } else {
    token.kind = PascalToken::kSymbol;
    end += IsTwoCharSymbol(c, at(end + 1)) ? 2 : 1;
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

}  // namespace navro
