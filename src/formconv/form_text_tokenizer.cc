#include "formconv/form_text_tokenizer.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "formconv/form_format.h"
#include "platform/exceptions.h"
#include "platform/format.h"

namespace navro {
namespace {

// Character classes, looked up once per character.
enum : uint8_t {
  kBlank = 1,        // codes 1 to 32
  kSymbolStart = 2,  // letters and "_"
  kSymbolPart = 4,   // letters, digits and "_"
  kDigit = 8,
  kHexDigit = 16,
  kFloatPart = 32,  // "+", "-", ".", "E", "e" and digits
};

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 1; c <= 32; ++c) classes[c] |= kBlank;
  for (int c = 0; c < 26; ++c) {
    for (int letter : {'A' + c, 'a' + c}) classes[letter] |= kSymbolStart | kSymbolPart;
  }
  for (int c : {'A', 'B', 'C', 'D', 'E', 'F', 'a', 'b', 'c', 'd', 'e', 'f'})
    classes[c] |= kHexDigit;
  classes['_'] |= kSymbolStart | kSymbolPart;
  for (int c = '0'; c <= '9'; ++c) classes[c] |= kSymbolPart | kDigit | kHexDigit | kFloatPart;
  for (int c : {'+', '-', '.', 'E', 'e'}) classes[c] |= kFloatPart;
  return classes;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

constexpr std::array<int8_t, 256> MakeHexValues() {
  std::array<int8_t, 256> values{};
  for (auto& value : values) value = -1;
  for (int c = 0; c < 10; ++c) values['0' + c] = static_cast<int8_t>(c);
  for (int c = 0; c < 6; ++c) {
    values['A' + c] = static_cast<int8_t>(10 + c);
    values['a' + c] = static_cast<int8_t>(10 + c);
  }
  return values;
}
constexpr std::array<int8_t, 256> kHexValues = MakeHexValues();

inline bool Has(char c, uint8_t cls) { return (kClasses[static_cast<uint8_t>(c)] & cls) != 0; }
inline int HexValue(char c) { return kHexValues[static_cast<uint8_t>(c)]; }

[[noreturn]] void FailAt(std::string_view message, int line) {
  throw EParserError(Format("%s on line %d", {message, static_cast<long long>(line)}));
}

}  // namespace

FormTextTokenizer::FormTextTokenizer(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  next_ = text.data();
  end_ = text.data() + text.size();
  decoded_.reserve(kMaxCountedLength);
}

void FormTextTokenizer::Fail(std::string_view message) const { FailAt(message, token_.line); }

void FormTextTokenizer::SkipBlanks() {
  while (next_ != end_ && Has(*next_, kBlank)) {
    if (*next_ == '\n') ++line_;
    ++next_;
  }
}

void FormTextTokenizer::Take(const char* start, TokenKind kind) {
  token_.kind = kind;
  token_.text = std::string_view(start, std::min<size_t>(next_ - start, kMaxCountedLength));
}

const Token& FormTextTokenizer::Next() {
  SkipBlanks();
  token_.line = line_;
  const char* start = next_;
  if (next_ == end_) {
    Take(start, TokenKind::kEnd);
    return token_;
  }
  char c = *next_;
  if (Has(c, kSymbolStart)) {
    do ++next_;
    while (next_ != end_ && Has(*next_, kSymbolPart));
    Take(start, TokenKind::kSymbol);
  } else if (c == '\'' || c == '#') {
    ReadString();
  } else if (c == '$') {
    do ++next_;
    while (next_ != end_ && Has(*next_, kHexDigit));
    Take(start, TokenKind::kInteger);
  } else if (c == '-' || Has(c, kDigit)) {
    do ++next_;
    while (next_ != end_ && Has(*next_, kDigit));
    TokenKind kind = TokenKind::kInteger;
    if (next_ != end_ && Has(*next_, kFloatPart)) {
      kind = TokenKind::kFloat;
      while (next_ != end_ && Has(*next_, kFloatPart)) ++next_;
    }
    Take(start, kind);
  } else {
    ++next_;
    Take(start, TokenKind::kChar);
  }
  return token_;
}

void FormTextTokenizer::ReadString() {
  decoded_.clear();
  auto put = [this](const char* bytes, size_t count) {
    decoded_.append(bytes, std::min(count, kMaxCountedLength - decoded_.size()));
  };
  while (next_ != end_) {
    if (*next_ == '\'') {
      ++next_;
      for (;;) {
        const char* run = next_;
        while (next_ != end_ && *next_ != '\'' && *next_ != '\r' && *next_ != '\n') ++next_;
        put(run, next_ - run);
        if (next_ == end_ || *next_ != '\'') Fail("Invalid string constant");
        ++next_;
        if (next_ == end_ || *next_ != '\'') break;
        put(next_, 1);  // two apostrophes stand for one
        ++next_;
      }
    } else if (*next_ == '#') {
      ++next_;
      // Arithmetic modulo 256 keeps exactly the code the digits stand for.
      uint8_t code = 0;
      while (next_ != end_ && Has(*next_, kDigit)) {
        code = static_cast<uint8_t>(code * 10 + (*next_ - '0'));
        ++next_;
      }
      char byte = static_cast<char>(code);
      put(&byte, 1);
    } else {
      break;
    }
  }
  token_.kind = TokenKind::kString;
  token_.text = decoded_;
}

void FormTextTokenizer::ReadBinary(std::string& out) {
  for (;;) {
    SkipBlanks();
    if (next_ != end_ && *next_ == '}') {
      ++next_;
      return;
    }
    const char* pairs = next_;
    while (end_ - next_ >= 2 && HexValue(next_[0]) >= 0 && HexValue(next_[1]) >= 0) next_ += 2;
    size_t count = (next_ - pairs) / 2;
    if (count == 0) FailAt("Invalid binary value", line_);
    size_t at = out.size();
    out.resize(at + count);
    for (size_t i = 0; i < count; ++i, pairs += 2) {
      out[at + i] = static_cast<char>(HexValue(pairs[0]) << 4 | HexValue(pairs[1]));
    }
  }
}

}  // namespace navro
