// Fuzz target: the number text of 80-bit extended values, both ways, against
// the C library's exact conversions of x86's own 80-bit long double. The first
// ten bytes are a value: its text must be the one the format prescribes
// (15 significant digits, the digit beyond rounding up, fixed notation for
// decimal exponents -3 to 15) and must read back to the nearest value. The
// rest of the input is a text: the reader must take exactly the valid number
// texts, each to its nearest value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "form_stream_check.h"
#include "formconv/extended_number.h"
#include "platform/exceptions.h"

namespace {

using navro::fuzz::Fail;

static_assert(std::numeric_limits<long double>::digits == 64,
              "the check needs the 80-bit extended type of x86");

std::string Hex(const uint8_t* bytes, size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// The value of the ten bytes, unnormals and pseudo-denormals included, as a
// canonical long double (every such value has an exact canonical form).
long double ValueOf(const uint8_t (&bytes)[10]) {
  uint64_t significand = 0;
  for (int i = 7; i >= 0; --i) significand = significand << 8 | bytes[i];
  int exponent = (bytes[9] & 0x7F) << 8 | bytes[8];
  long double value =
      std::ldexp(static_cast<long double>(significand), (exponent == 0 ? 1 : exponent) - 16446);
  return (bytes[9] & 0x80) ? -value : value;
}

void BytesOf(long double value, uint8_t (&bytes)[10]) { std::memcpy(bytes, &value, 10); }

// The number text of `value` as the format describes it, from its exact
// decimal digits.
std::string ExpectedText(long double value) {
  if (value == 0) return "0";
  char exact[96];
  std::snprintf(exact, sizeof exact, "%.60Le", std::fabs(value));
  // "d.ddd...e+XX": 61 digits, the 16th decides the rounding of the 15th.
  std::string digits(1, exact[0]);
  digits.append(exact + 2, 60);
  int point = std::atoi(std::strchr(exact, 'e') + 1) + 1;  // value = 0.digits * 10^point
  bool up = digits[15] >= '5';
  digits.resize(15);
  if (up) {
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++point;
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);
  std::string text = value < 0 ? "-" : "";
  int count = static_cast<int>(digits.size());
  bool fixed = point >= -3 && point <= 15;
  if (fixed && count <= point) {
    // Digits alone: kept only inside the 32-bit integer range.
    long long whole = std::stoll(digits + std::string(point - count, '0'));
    if (value < 0) whole = -whole;
    fixed = whole >= -2147483648LL && whole <= 2147483647LL;
  }
  if (fixed) {
    if (point <= 0) {
      text.append("0.").append(-point, '0').append(digits);
    } else if (count <= point) {
      text.append(digits).append(point - count, '0');
    } else {
      text.append(digits, 0, point).append(".").append(digits, point);
    }
  } else {
    text.append(digits, 0, 1);
    if (count > 1) text.append(".").append(digits, 1);
    text.append("E").append(std::to_string(point - 1));
  }
  return text;
}

// Decimal number text as the reader takes it: an optional sign, digits with
// at most one ".", at least one digit, then optionally E or e, an optional
// sign and at least one digit.
bool IsNumberText(std::string_view text) {
  size_t i = 0, mantissa_digits = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissa_digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return false;
  if (i == text.size()) return true;
  if (text[i] != 'E' && text[i] != 'e') return false;
  ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t exponent_digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponent_digits;
  return exponent_digits > 0 && i == text.size();
}

// The reader must give the nearest value of a valid text, ties to even, and
// refuse one too large for the type.
void CheckRead(const std::string& text) {
  uint8_t got[10];
  bool ok = navro::TextToExtended(text, got);
  if (!IsNumberText(text)) {
    if (ok) Fail("'" + text + "' is no number text but was read");
    return;
  }
  long double nearest = std::strtold(text.c_str(), nullptr);
  if (std::isinf(nearest)) {
    if (ok) Fail("'" + text + "' is too large but was read");
    return;
  }
  uint8_t expected[10];
  BytesOf(nearest, expected);
  if (!ok) Fail("'" + text + "' was refused");
  if (std::memcmp(got, expected, 10) != 0) {
    Fail("'" + text + "' read as " + Hex(got, 10) + ", nearest is " + Hex(expected, 10));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 10) {
    uint8_t bytes[10];
    std::memcpy(bytes, data, 10);
    bool special = ((bytes[9] & 0x7F) << 8 | bytes[8]) == 0x7FFF;
    std::string text;
    try {
      text = navro::ExtendedToText(bytes);
      if (special) Fail("an infinity or NaN got a text: " + Hex(bytes, 10));
    } catch (const navro::EReadError& e) {
      if (!special) Fail("the value " + Hex(bytes, 10) + " was refused: " + e.what());
      if (std::string(e.what()) != "Unsupported floating point value") Fail(e.what());
    }
    if (!special) {
      std::string expected = ExpectedText(ValueOf(bytes));
      if (text != expected) {
        Fail("the value " + Hex(bytes, 10) + " was written " + text + ", not " + expected);
      }
      CheckRead(text);
    }
    data += 10;
    size -= 10;
  }
  CheckRead(std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 200)));
  return 0;
}
