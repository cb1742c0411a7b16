// The tokenizer of form text: cuts the text into symbols, strings, integers,
// floating-point numbers and single characters, counting lines as it goes.
// It works in place on the whole text, without a heap allocation per token.
#ifndef FORMCONV_FORM_TEXT_TOKENIZER_H_
#define FORMCONV_FORM_TEXT_TOKENIZER_H_

#include <string>
#include <string_view>

namespace navro {

enum class TokenKind : unsigned char {
  kEnd,      // the end of the text
  kSymbol,   // a letter or "_", then letters, digits and "_"
  kString,   // quoted pieces and #code pieces with nothing between them
  kInteger,  // "$" and hexadecimal digits, or "-" or a digit and digits
  kFloat,    // an integer of the second kind directly followed by + - . E e digits
  kChar,     // any other character, alone
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  // The token's text, cut to 255 characters; for a string its decoded value,
  // also cut to 255. Valid until the next call of Next() or ReadBinary().
  std::string_view text;
  int line = 1;  // the line the token begins on, counted from 1

  bool Is(char c) const { return kind == TokenKind::kChar && text[0] == c; }
};

class FormTextTokenizer {
 public:
  // `text` must outlive the tokenizer; it ends at its first 0 byte. Stands
  // before the first token: call Next().
  explicit FormTextTokenizer(std::string_view text);

  // Steps to the next token and returns it. Throws EParserError
  // "Invalid string constant on line %d" for a quoted piece that a line break
  // or the end of the text cuts short.
  const Token& Next();
  const Token& token() const { return token_; }

  // Reads binary data from just behind the current token, an opening brace,
  // up to and including its closing brace, appending the bytes to `out`: pairs
  // of hexadecimal digits, with blanks and line breaks allowed between pairs.
  // The current token stays stale until the next call of Next(). Throws
  // EParserError "Invalid binary value on line %d" where neither a pair nor
  // the closing brace stands.
  void ReadBinary(std::string& out);

  // Throws EParserError with `message` and the current token's line.
  [[noreturn]] void Fail(std::string_view message) const;

 private:
  void SkipBlanks();
  void ReadString();
  void Take(const char* start, TokenKind kind);

  const char* next_;
  const char* end_;
  int line_ = 1;
  Token token_;
  std::string decoded_;  // the value of the current string token
};

}  // namespace navro

#endif  // FORMCONV_FORM_TEXT_TOKENIZER_H_
