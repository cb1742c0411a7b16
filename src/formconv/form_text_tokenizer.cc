#include "formconv/form_text_tokenizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "formconv/form_format.h"
#include "platform/exceptions.h"
#include "platform/format.h"
#include "platform/stream.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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

// Valid digits give 0 to 15 and everything else -1, so the OR of several values is negative
// exactly when at least one of them is no digit.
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

// Binary data goes this many bytes at a time through the wide decoder.
constexpr size_t kHexRunBytes = 8;

#if defined(__SSE2__) || defined(_M_X64)
// Decodes the 16 hexadecimal digits at `digits` into 8 bytes at `out`; false,
// with nothing written, unless all 16 are digits.
inline bool DecodeHexRun(const char* digits, char* out) {
  __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(digits));
  // x <= k as unsigned bytes: min(x, k) == x.
  __m128i decimal = _mm_sub_epi8(c, _mm_set1_epi8('0'));
  __m128i is_decimal = _mm_cmpeq_epi8(_mm_min_epu8(decimal, _mm_set1_epi8(9)), decimal);
  // Setting bit 0x20 folds capitals onto small letters: 'A' to 'F' and 'a' to 'f' both give 0 to
  // 5, and other bytes give more than 5 as unsigned.
  __m128i letter = _mm_sub_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
  __m128i is_letter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
  if (_mm_movemask_epi8(_mm_or_si128(is_decimal, is_letter)) != 0xFFFF) return false;
  __m128i values = _mm_or_si128(_mm_and_si128(is_decimal, decimal),
                                _mm_and_si128(is_letter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
  // Each 16-bit lane holds a pair, its first digit in the low byte.
  __m128i high = _mm_and_si128(_mm_slli_epi16(values, 4), _mm_set1_epi16(0x00F0));
  // For the digits "4F" the lane is 0x0F04: high is 0x40, low is 0x0F and their OR 0x4F. No lane
  // exceeds 255, so the saturating pack keeps each value.
  __m128i low = _mm_srli_epi16(values, 8);
  __m128i packed = _mm_packus_epi16(_mm_or_si128(high, low), _mm_setzero_si128());
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
  return true;
}
#else
inline bool DecodeHexRun(const char* digits, char* out) {
  int check = 0;
  for (size_t i = 0; i < kHexRunBytes; ++i) {
    int high = HexValue(digits[2 * i]);
    int low = HexValue(digits[2 * i + 1]);
    check |= high | low;
  }
  if (check < 0) return false;
  for (size_t i = 0; i < kHexRunBytes; ++i) {
    out[i] = static_cast<char>(HexValue(digits[2 * i]) << 4 | HexValue(digits[2 * i + 1]));
  }
  return true;
}
#endif

// The first apostrophe or line break from `p` on, or `end`: where a quoted
// run of a string stops. Sixteen characters at a time where the vector
// instructions are there.
const char* QuotedRunEnd(const char* p, const char* end) {
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i apostrophe = _mm_set1_epi8('\'');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(c, apostrophe),
                                 _mm_or_si128(_mm_cmpeq_epi8(c, cr), _mm_cmpeq_epi8(c, lf)));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
    if (mask != 0) return p + std::countr_zero(mask);
  }
#endif
  while (p != end && *p != '\'' && *p != '\r' && *p != '\n') ++p;
  return p;
}

// The letters that give a number its type: single, currency, date.
bool IsTypeLetter(char c) {
  char lower = static_cast<char>(c | 0x20);
  return lower == 's' || lower == 'c' || lower == 'd';
}

[[noreturn]] void FailAt(std::string_view message, int line) {
  throw EParserError(Format("%s on line %d", {message, static_cast<long long>(line)}));
}

}  // namespace

FormTextTokenizer::FormTextTokenizer(Stream& source, size_t block_size, FormTextRules rules)
    : source_(&source),
      block_(std::max<size_t>(block_size, 2), '\0'),
      typed_numbers_(rules == FormTextRules::kLater),
      at_start_(rules == FormTextRules::kLater),
      strings_{TextStringValue(rules == FormTextRules::kDelphi1),
               TextStringValue(rules == FormTextRules::kDelphi1)} {
  next_ = end_ = block_.data();
  spill_.reserve(kMaxCountedLength);
}

FormTextTokenizer::FormTextTokenizer(std::string_view text, FormTextRules rules)
    : source_(nullptr),
      text_ended_(true),
      stream_ended_(true),
      typed_numbers_(rules == FormTextRules::kLater),
      at_start_(rules == FormTextRules::kLater),
      strings_{TextStringValue(rules == FormTextRules::kDelphi1),
               TextStringValue(rules == FormTextRules::kDelphi1)} {
  // The whole text is one block that is never refilled.
  next_ = text.data();
  end_ = next_ + text.size();
  if (const void* zero = text.empty() ? nullptr : std::memchr(next_, '\0', text.size())) {
    end_ = static_cast<const char*>(zero);
  }
  spill_.reserve(kMaxCountedLength);
}

void FormTextTokenizer::Fail(std::string_view message) const { FailAt(message, token_.line); }

bool FormTextTokenizer::Refill() {
  if (text_ended_) return false;
  if (token_start_ != nullptr) {
    size_t room = kMaxCountedLength - spill_.size();
    spill_.append(token_start_, std::min<size_t>(next_ - token_start_, room));
  }
  // At most one byte is left: the first digit of a pair in binary data.
  size_t kept = static_cast<size_t>(end_ - next_);
  char* data = block_.data();
  std::memmove(data, next_, kept);
  size_t wanted = block_.size() - kept;
  size_t got = source_->Read(data + kept, wanted);
  if (got < wanted) text_ended_ = stream_ended_ = true;
  next_ = data;
  end_ = data + kept + got;
  if (const void* zero = std::memchr(data + kept, '\0', got)) {
    end_ = static_cast<const char*>(zero);
    text_ended_ = true;
  }
  if (token_start_ != nullptr) token_start_ = data;
  return next_ != end_;
}

void FormTextTokenizer::ReadRest() {
  token_start_ = nullptr;
  text_ended_ = true;
  next_ = end_ = block_.data();
  while (!stream_ended_) {
    if (source_->Read(block_.data(), block_.size()) < block_.size()) stream_ended_ = true;
  }
}

void FormTextTokenizer::SkipClass(uint8_t cls) {
  for (;;) {
    const char* p = next_;
    while (p != end_ && Has(*p, cls)) ++p;
    next_ = p;
    if (p != end_ || !Refill()) return;
  }
}

void FormTextTokenizer::SkipBlanks() {
  // Through a local pointer: a block is scanned to its end before the next
  // one is read.
  for (;;) {
    const char* p = next_;
    int line = line_;
    while (p != end_ && Has(*p, kBlank)) {
      line += *p == '\n';
      ++p;
    }
    next_ = p;
    line_ = line;
    if (p != end_ || !Refill()) return;
  }
}

void FormTextTokenizer::Take(TokenKind kind) {
  token_.kind = kind;
  size_t length = static_cast<size_t>(next_ - token_start_);
  // An empty spill_ means the whole token is in the block and can be viewed in place. Otherwise
  // its start was saved by a refill, perhaps one made just to look at the character behind it, and
  // the rest is added here.
  if (spill_.empty()) {
    token_.text = std::string_view(token_start_, std::min(length, kMaxCountedLength));
  } else {
    spill_.append(token_start_, std::min(length, kMaxCountedLength - spill_.size()));
    token_.text = spill_;
  }
  token_start_ = nullptr;
}

void FormTextTokenizer::SkipByteOrderMark() {
  static constexpr char kMark[] = "\xEF\xBB\xBF";
  size_t matched = 0;
  while (matched < 3 && More() && *next_ == kMark[matched]) {
    ++next_;
    ++matched;
  }
  // The matched bytes are already consumed and their block may be gone, so Next() reports this
  // case with a literal as the token's text.
  partial_mark_ = matched != 0 && matched != 3;
}

const Token& FormTextTokenizer::Next(bool join_string) {
  spill_.clear();
  token_.suffix = 0;
  if (at_start_) {
    at_start_ = false;
    SkipByteOrderMark();
    if (partial_mark_) {
      token_.kind = TokenKind::kChar;
      token_.text = "\xEF";
      return token_;
    }
  }
  SkipBlanks();
  token_.line = line_;
  Begin();
  if (!More()) {
    Take(TokenKind::kEnd);
    return token_;
  }
  char c = *next_;
  if (Has(c, kSymbolStart)) {
    ++next_;
    SkipClass(kSymbolPart);
    Take(TokenKind::kSymbol);
  } else if (c == '\'' || c == '#') {
    token_start_ = nullptr;
    if (!join_string) {
      current_string_ ^= 1;
      strings_[current_string_].Clear();
    }
    ReadString();
  } else if (c == '$') {
    do ++next_;
    while (More() && Has(*next_, kHexDigit));
    Take(TokenKind::kInteger);
  } else if (c == '-' || Has(c, kDigit)) {
    do ++next_;
    while (More() && Has(*next_, kDigit));
    TokenKind kind = TokenKind::kInteger;
    if (More() && Has(*next_, kFloatPart)) {
      kind = TokenKind::kFloat;
      while (More() && Has(*next_, kFloatPart)) ++next_;
    }
    char suffix = 0;
    if (typed_numbers_ && More() && IsTypeLetter(*next_)) {
      kind = TokenKind::kFloat;
      suffix = static_cast<char>(*next_ | 0x20);
      ++next_;
    }
    Take(kind);
    token_.suffix = suffix;
  } else {
    ++next_;
    Take(TokenKind::kChar);
  }
  return token_;
}

void FormTextTokenizer::ReadString() {
  TextStringValue& string = strings_[current_string_];
  while (More()) {
    if (*next_ == '\'') {
      ++next_;
      for (;;) {
        // One quoted run, which may go on in the next block.
        for (;;) {
          const char* run = next_;
          next_ = QuotedRunEnd(next_, end_);
          string.AppendQuoted(run, static_cast<size_t>(next_ - run));
          if (next_ != end_ || !Refill()) break;
        }
        if (!More() || *next_ != '\'') Fail("Invalid string constant");
        ++next_;
        if (!More() || *next_ != '\'') break;
        string.AppendQuoted(next_, 1);  // two apostrophes stand for one
        ++next_;
      }
    } else if (*next_ == '#') {
      ++next_;
      // Arithmetic modulo 65536 keeps exactly the code the digits stand for.
      uint16_t code = 0;
      while (More() && Has(*next_, kDigit)) {
        code = static_cast<uint16_t>(code * 10 + (*next_ - '0'));
        ++next_;
      }
      string.AppendCode(code);
    } else {
      break;
    }
  }
  token_.kind = TokenKind::kString;
  token_.text = string.bytes();
}

void FormTextTokenizer::ReadBinary(std::string& out) {
  // Bytes are decoded into a local buffer and appended a buffer at a time:
  // no zero-filled growth of `out`, and few calls.
  char bytes[4096];
  char* put = bytes;
  // Flushing once put reaches this point leaves room for the 8 bytes of a wide decode. The pair
  // loop may fill the buffer beyond it and flushes at the very end.
  char* const full = bytes + sizeof bytes - kHexRunBytes;
  for (;;) {
    SkipBlanks();
    if (More() && *next_ == '}') {
      ++next_;
      out.append(bytes, static_cast<size_t>(put - bytes));
      return;
    }
    size_t pairs = 0;
    for (;;) {
      const char* p = next_;
      for (;;) {
        if (put >= full) {
          out.append(bytes, static_cast<size_t>(put - bytes));
          put = bytes;
        }
        if (end_ - p < static_cast<ptrdiff_t>(2 * kHexRunBytes) || !DecodeHexRun(p, put)) break;
        p += 2 * kHexRunBytes;
        put += kHexRunBytes;
      }
      // Takes what the wide decoder refused: fewer than 16 characters left in the block, or a run
      // with a non-digit in it.
      while (end_ - p >= 2) {
        int high = HexValue(p[0]);
        int low = HexValue(p[1]);
        if ((high | low) < 0) break;
        *put++ = static_cast<char>(high << 4 | low);
        p += 2;
        if (put == bytes + sizeof bytes) {
          out.append(bytes, sizeof bytes);
          put = bytes;
        }
      }
      pairs += static_cast<size_t>(p - next_) / 2;
      next_ = p;
      // A pair may be cut by the block's end: read on and look again.
      if (end_ - next_ >= 2 || !Refill() || end_ - next_ < 2) break;
    }
    // Neither a pair nor the closing brace stood here, as with the lone digit in "{0}". The error
    // uses line_, since the data may be many lines below the brace that token_.line belongs to.
    if (pairs == 0) FailAt("Invalid binary value", line_);
  }
}

bool IsSymbolToken(std::string_view text) {
  if (text.empty() || !Has(text[0], kSymbolStart)) return false;
  for (size_t i = 1; i < text.size(); ++i) {
    if (!Has(text[i], kSymbolPart)) return false;
  }
  return true;
}

// As Next scans a number: "-" or a digit, digits, and then characters of
// a float's text, of which there must be one for a float.
bool IsFloatToken(std::string_view text) {
  if (text.empty() || (text[0] != '-' && !Has(text[0], kDigit))) return false;
  size_t i = 1;
  while (i < text.size() && Has(text[i], kDigit)) ++i;
  if (i == text.size()) return false;
  while (i < text.size() && Has(text[i], kFloatPart)) ++i;
  return i == text.size();
}

}  // namespace navro
