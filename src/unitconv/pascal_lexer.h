// Object Pascal tokens of a unit's lines or of one text: identifiers,
// numbers, strings and symbols, with comments skipped and compiler directives
// skipped or reported. Comments run across lines; a string ends at its line's
// end at the latest. Letter case never matters to the keyword tests.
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
  PascalLexer(const LineList& lines, int first_line) : lines_(&lines), line_index_(first_line) {
    if (line_index_ < lines_->Count()) line_ = lines_->Get(line_index_);
  }
  explicit PascalLexer(std::string_view text) : line_(text), line_index_(0) {}

  // From now on a compiler directive that closes on its line is a kDirective
  // token; others are skipped like comments.
  void ReportDirectives() { directives_ = true; }

  // Reads the next token into `token`; kind kEnd after the last line.
  void Next(PascalToken* token);

  // After kEnd: whether the lines ended inside a comment.
  bool EndedInComment() const { return !comment_end_.empty(); }

 private:
  // Moves past blanks, line ends and comments; false after the last line.
  bool SkipToToken();
  void NextLine();
  bool HasMoreLines() const { return lines_ ? line_index_ < lines_->Count() : line_index_ == 0; }

  const LineList* lines_ = nullptr;  // none for a lexer over one text
  std::string_view line_;
  int line_index_;
  size_t pos_ = 0;
  bool directives_ = false;
  // The closing mark of the comment that the current position is in: "}",
  // "*)", or empty outside comments.
  std::string_view comment_end_;
};

}  // namespace navro

#endif  // UNITCONV_PASCAL_LEXER_H_
