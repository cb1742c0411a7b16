// Object Pascal tokens of a unit's lines: identifiers, numbers, strings and
// symbols, with comments and compiler directives skipped. Comments run across
// lines; a string ends at its line's end at the latest.
#ifndef UNITCONV_PASCAL_LEXER_H_
#define UNITCONV_PASCAL_LEXER_H_

#include <cstddef>
#include <string_view>

#include "common/line_list.h"

namespace navro {

// A byte that may stand in an identifier after its first: letters, digits,
// "_", and the bytes above 127 of identifiers in UTF-8 sources (counted in
// so that such an identifier stays whole instead of being cut apart).
inline bool IsIdentifierByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

struct PascalToken {
  enum Kind {
    kEnd,         // no more tokens
    kIdentifier,  // a word, keywords included; `&name` is one escaped identifier
    kNumber,      // 12, 1.5E3, $FF, %101, &17
    kString,      // 'text' with '' inside, or a character code #39, #$27
    kSymbol,      // one character, or one of := .. <= >= <> (. .) ** += -= *= /=
  };

  Kind kind = kEnd;
  int line = -1;
  size_t column = 0;      // from 0, where `text` starts in the line
  std::string_view text;  // the token's bytes in the line
  bool escaped = false;   // an identifier written with a leading `&`: never a keyword

  // An identifier's name: its text without the `&`.
  std::string_view Name() const { return escaped ? text.substr(1) : text; }
  bool IsSymbol(char c) const { return kind == kSymbol && text.size() == 1 && text[0] == c; }
  // An unescaped identifier that is `word` in any letter case.
  bool IsKeyword(std::string_view word) const;
};

// Reads the tokens of `lines` from line `first_line` on, which is taken to
// start outside comments. The tokens' views point into `lines`, which must
// stay unchanged while they are used. Each token is found once, in time
// linear in the text.
class PascalLexer {
 public:
  PascalLexer(const LineList& lines, int first_line) : lines_(lines), line_index_(first_line) {
    if (line_index_ < lines_.Count()) line_ = lines_.Get(line_index_);
  }

  // Reads the next token into `token`; kind kEnd after the last line.
  void Next(PascalToken* token);

 private:
  // Moves past blanks, line ends and comments; false after the last line.
  bool SkipToToken();
  void NextLine();

  const LineList& lines_;
  int line_index_;
  std::string_view line_;
  size_t pos_ = 0;
  // The closing mark of the comment that the current position is in: "}",
  // "*)", or empty outside comments.
  std::string_view comment_end_;
};

}  // namespace navro

#endif  // UNITCONV_PASCAL_LEXER_H_
