// Object Pascal tokens of a unit's lines or of one text: identifiers,
// numbers, strings and symbols, with comments skipped and compiler directives
// skipped or reported. Comments run across lines; a string ends at its line's
// end at the latest. Letter case never matters to the keyword tests.
#ifndef UNITCONV_PASCAL_LEXER_H_
#define UNITCONV_PASCAL_LEXER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/line_list.h"

namespace navro {

// A byte that may stand in an identifier after its first: letters, digits,
// "_", and the bytes above 127 of identifiers in UTF-8 sources (counted in
// so that such an identifier stays whole instead of being cut apart).
inline constexpr auto kIdentifierBytes = [] {
  std::array<bool, 256> table{};
  for (int b = 0; b < 256; ++b) {
    table[b] = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
               b == '_' || b >= 0x80;
  }
  return table;
}();
// One look-up per byte: the lexer asks this of nearly every byte it reads.
constexpr bool IsIdentifierByte(char c) { return kIdentifierBytes[static_cast<unsigned char>(c)]; }

struct PascalToken {
  enum Kind {
    kEnd,         // no more tokens
    kIdentifier,  // a word, keywords included; `&name` is one escaped identifier
    kNumber,      // 12, 1.5E3, $FF, %101, &17
    kString,      // 'text' with '' inside, or a character code #39, #$27
    kSymbol,      // one character, or one of := .. <= >= <> (. .) ** += -= *= /=
    kDirective,   // {$...} or (*$...*) on one line, when the lexer reports them
  };

  Kind kind = kEnd;
  int line = -1;          // the line's index; 0 for a lexer over one text
  size_t column = 0;      // from 0, where `text` starts in the line (in the text)
  std::string_view text;  // the token's bytes in the line
  bool escaped = false;   // an identifier written with a leading `&`: never a keyword

  // An identifier's name: its text without the `&`.
  std::string_view Name() const { return escaped ? text.substr(1) : text; }
  bool IsSymbol(char c) const { return kind == kSymbol && text.size() == 1 && text[0] == c; }
  // An unescaped identifier that is `word` in any letter case.
  bool IsKeyword(std::string_view word) const;
};

// Reads the tokens of `lines` from line `first_line` on, or of one text in
// which CR and LF end the lines; either is taken to start outside comments.
// Every byte up to 32 separates tokens. The tokens' views point into the
// lines or the text, which must stay unchanged while they are used. Each
// token is found once, in time linear in the text read, and no further than
// the tokens asked for.
class PascalLexer {
 public:
  PascalLexer(const LineList& lines, int first_line)
      : lines_(&lines), line_(), line_index_(first_line), line_count_(lines.Count()) {
    if (line_index_ < line_count_) line_ = lines_->Get(line_index_);
  }
  explicit PascalLexer(std::string_view text) : line_(text), line_index_(0), line_count_(1) {}

  // From now on a compiler directive that closes on its line is a kDirective
  // token; others are skipped like comments.
  void ReportDirectives() { directives_ = true; }

  // Reads the next token into `token`; kind kEnd after the last line.
  void Next(PascalToken* token);

  // For each length of an identifier, the first and the last letters (bit 0
  // for "a", in any letter case) of the words that NextWord stops at.
  struct WordFilter {
    std::array<uint32_t, 16> first{}, last{};

    constexpr void Add(std::string_view word) {
      first[word.size()] |= 1u << (word.front() - 'a');
      last[word.size()] |= 1u << (word.back() - 'a');
    }
  };
  // Like Next, but passes over every token that is neither a directive nor
  // an identifier of a length and first letter that `filter` holds: much
  // faster where few words matter, as in the statements of a block.
  void NextWord(const WordFilter& filter, PascalToken* token);

  // Identifiers by their length, first byte and last byte (each byte folded
  // to 5 bits, so that a letter's two cases fold alike): a superset of some
  // words that a scan looks for, told with two look-ups an identifier.
  struct IdentifierFilter {
    static constexpr size_t kShort = 64;
    std::array<uint32_t, kShort> first{}, last{};
    bool long_words = false;  // every identifier of kShort bytes or more

    constexpr void Add(std::string_view word) {
      if (word.empty()) return;
      if (word.size() >= kShort) {
        long_words = true;
        return;
      }
      first[word.size()] |= Bit(word.front());
      last[word.size()] |= Bit(word.back());
    }
    constexpr bool Holds(const char* word, size_t length) const {
      if (length >= kShort) return long_words;
      return (first[length] & Bit(word[0])) != 0 && (last[length] & Bit(word[length - 1])) != 0;
    }
    static constexpr uint32_t Bit(char c) {
      return uint32_t{1} << (static_cast<unsigned char>(c) & 31);
    }
  };
  // What Skim passed over right before the token it stops at: the token
  // before it and the one before that, as far as a scan of statements asks.
  struct TokensBehind {
    char symbol = '\0';        // the token before, when it is a one-byte symbol
    bool self = false;         // the token before is Self
    bool self_before = false;  // the token before that is Self
  };
  // Like Next repeated, but stops only at an identifier whose name (an
  // escaped one's without its `&`) `filter` holds, or at a directive when
  // they are reported: the tokens passed over are told apart byte by byte
  // as Next tells them, without being made. `behind` comes in describing
  // the tokens before the next one and goes out describing those before
  // the token read into `token`.
  void Skim(const IdentifierFilter& filter, PascalToken* token, TokensBehind* behind);

  // After kEnd: whether the lines ended inside a comment.
  bool EndedInComment() const { return !comment_end_.empty(); }

 private:
  // Moves past blanks, line ends and comments; false after the last line.
  // Inline for the common case, blanks and line ends before a token outside
  // comments; the rest is left to PassToToken.
  bool SkipToToken() {
    if (comment_end_.empty()) {
      for (; HasMoreLines(); NextLine()) {
        const size_t size = line_.size();
        size_t i = pos_;
        while (i < size && static_cast<unsigned char>(line_[i]) <= 32) ++i;
        if (i == size) continue;
        pos_ = i;
        char c = line_[i];
        char next = i + 1 < size ? line_[i + 1] : '\0';
        if (c == '{' || (c == '(' && next == '*') || (c == '/' && next == '/')) break;
        return true;
      }
      if (!HasMoreLines()) return false;
    }
    return PassToToken();
  }
  bool PassToToken();
  void NextLine();
  bool HasMoreLines() const { return line_index_ < line_count_; }

  const LineList* lines_ = nullptr;  // none for a lexer over one text
  std::string_view line_;
  int line_index_;
  int line_count_;  // of the lines, or 1 for one text
  size_t pos_ = 0;
  bool directives_ = false;
  // The closing mark of the comment that the current position is in: "}",
  // "*)", or empty outside comments.
  std::string_view comment_end_;
};

}  // namespace navro

#endif  // UNITCONV_PASCAL_LEXER_H_
