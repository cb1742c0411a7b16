// The tokenizer of form text: cuts the text into symbols, strings, integers,
// floating-point numbers and single characters, counting lines as it goes.
// It reads the text from a stream through one reused block, without a heap
// allocation per token and without holding the whole text.
#ifndef FORMCONV_FORM_TEXT_TOKENIZER_H_
#define FORMCONV_FORM_TEXT_TOKENIZER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formconv/form_text.h"
#include "formconv/form_text_string.h"

namespace navro {

class Stream;

enum class TokenKind : unsigned char {
  kEnd,      // the end of the text
  kSymbol,   // a letter or "_", then letters, digits and "_"
  kString,   // quoted pieces and #code pieces with nothing between them
  kInteger,  // "$" and hexadecimal digits, or "-" or a digit and digits
  kFloat,    // an integer of the second kind directly followed by + - . E e digits,
             // or such a number directly followed by one of s c d (either case)
  kChar,     // any other character, alone
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  // The token's text, cut to 255 characters; for a string the bytes of its
  // value, whole (see FormTextTokenizer::string_value()). Valid until the
  // next call of Next() or ReadBinary().
  std::string_view text;
  int line = 1;  // the line the token begins on, counted from 1
  // For a number written with a type letter (15000c, -2.5s, 1E3d): that
  // letter in lower case, which ends the token's text; else 0.
  char suffix = 0;

  bool Is(char c) const { return kind == TokenKind::kChar && text[0] == c; }
};

class FormTextTokenizer {
 public:
  static constexpr size_t kDefaultBlockSize = 1 << 17;

  // Reads the text from `source`'s position, `block_size` bytes at a time
  // (at least 2); `source` must outlive the tokenizer. The text ends at the
  // stream's end or at its first 0 byte. Stands before the first token: call
  // Next(). Reads throw what the stream throws. By Delphi 1's `rules` the
  // text has no byte order mark, a number no type letter and a string bytes
  // only (TextStringValue).
  explicit FormTextTokenizer(Stream& source, size_t block_size = kDefaultBlockSize,
                             FormTextRules rules = FormTextRules::kLater);
  // Reads the text from memory, in place; `text` must outlive the tokenizer.
  FormTextTokenizer(std::string_view text, FormTextRules rules);

  // Steps to the next token and returns it. A UTF-8 byte order mark at the
  // start of the text is passed over (by the later rules). With `join_string`, a string token's
  // pieces are appended to the value of the string before it (the text joins
  // strings with "+"). Throws EParserError "Invalid string constant on line
  // %d" for a quoted piece that a line break or the end of the text cuts
  // short.
  const Token& Next(bool join_string = false);
  const Token& token() const { return token_; }
  // The value of the last string token, with the strings joined to it. It
  // stays valid through the next token, even when that begins a new string,
  // so that a reader can look for a "+" behind a string before it takes the
  // string's value.
  const TextStringValue& string_value() const { return strings_[current_string_]; }

  // Reads binary data from just behind the current token, an opening brace,
  // up to and including its closing brace, appending the bytes to `out`: pairs
  // of hexadecimal digits, with blanks and line breaks allowed between pairs.
  // The current token stays stale until the next call of Next(). Throws
  // EParserError "Invalid binary value on line %d" where neither a pair nor
  // the closing brace stands.
  void ReadBinary(std::string& out);

  // Reads and drops whatever the stream still holds, behind a 0 byte too, so
  // that the stream stands at its end and a failing read anywhere in it is
  // reported as it would be by reading it whole. The tokens are over.
  void ReadRest();

  // Throws EParserError with `message` and the current token's line.
  [[noreturn]] void Fail(std::string_view message) const;

 private:
  // True when a byte is left at next_, reading the next block if needed.
  bool More() { return next_ != end_ || Refill(); }
  // Moves the unread bytes to the block's start and reads behind them; the
  // part of a token read so far goes to spill_. False when no byte is left.
  bool Refill();
  void SkipBlanks();
  // Steps over the characters of class `cls`, reading on across blocks.
  void SkipClass(uint8_t cls);
  // A text that begins with only part of a byte order mark is taken to begin
  // with its first byte, which no form text begins with.
  void SkipByteOrderMark();
  void ReadString();
  // Starts a token whose text is the characters it spans.
  void Begin() { token_start_ = next_; }
  void Take(TokenKind kind);

  Stream* source_;  // null for a text in memory
  std::string block_;
  const char* next_;
  const char* end_;
  bool text_ended_ = false;    // the stream's end or a 0 byte is in the block
  bool stream_ended_ = false;  // the last read fell short
  bool typed_numbers_;         // a number may end in a type letter
  bool at_start_;              // the byte order mark is still to be looked for
  bool partial_mark_ = false;  // the text began with part of a byte order mark
  int line_ = 1;
  // The start of the token being scanned, while its text is its characters.
  const char* token_start_ = nullptr;
  // The first characters of such a token that began in an earlier block.
  std::string spill_;
  Token token_;
  // The values of the current string token and of the one before it.
  TextStringValue strings_[2];
  int current_string_ = 0;
};

// Whether `text`, whole, is what the tokenizer reads as one symbol token.
bool IsSymbolToken(std::string_view text);

// Whether `text`, whole, is what the tokenizer reads as one floating-point
// number token by Delphi 1's rules (no type letter), and not as an integer.
bool IsFloatToken(std::string_view text);

}  // namespace navro

#endif  // FORMCONV_FORM_TEXT_TOKENIZER_H_
