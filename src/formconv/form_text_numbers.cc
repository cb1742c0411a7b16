#include "formconv/form_text_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "formconv/extended_number.h"

namespace navro {
namespace {

constexpr int64_t kExponentCap = 1000000000;

// Reads the text as a number of type T: TextToExtended decides what is a
// valid number, so that every typed number follows the same rules as the
// plain ones, and from_chars rounds the digits to T once.
template <typename T>
bool TextToBinaryFloat(std::string_view text, T& value) {
  uint8_t extended[10];
  if (!TextToExtended(text, extended)) return false;
  const char* end = text.data() + text.size();
  std::from_chars_result result = std::from_chars(text.data(), end, value);
  if (result.ptr != end) return false;
  if (result.ec == std::errc::result_out_of_range) {
    // Too large for T, or so small that it rounds to zero: the 80-bit value
    // tells which (its biased exponent is 16383 from 1 on).
    int exponent = (extended[9] & 0x7F) << 8 | extended[8];
    if (exponent >= 16383) return false;
    value = text.front() == '-' ? -T(0) : T(0);
  } else if (result.ec != std::errc()) {
    return false;
  }
  return std::isfinite(value);
}

}  // namespace

bool ParseInteger(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  if (text.front() == '$') {
    std::string_view digits = text.substr(1);
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t pattern = 0;
    for (char c : digits) {
      int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      pattern = pattern << 4 | static_cast<uint32_t>(digit);
    }
    value = static_cast<int32_t>(pattern);
    return true;
  }
  bool negative = text.front() == '-';
  std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty()) return false;
  uint64_t magnitude = 0;
  // Eighteen digits never reach 2^63: no test per digit for the common case.
  constexpr size_t kSafeDigits = 18;
  const size_t safe = std::min(digits.size(), kSafeDigits);
  for (size_t i = 0; i < safe; ++i)
    magnitude = magnitude * 10 + static_cast<uint64_t>(digits[i] - '0');
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (char c : digits.substr(safe)) {
    auto digit = static_cast<uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

bool TextToSingle(std::string_view text, float& value) { return TextToBinaryFloat(text, value); }

bool TextToDouble(std::string_view text, double& value) { return TextToBinaryFloat(text, value); }

bool TextToCurrency(std::string_view text, int64_t& value) {
  uint8_t extended[10];
  if (!TextToExtended(text, extended)) return false;
  // The text is a valid number now: sign, digits with at most one point,
  // then an optional exponent.
  size_t at = 0;
  bool negative = false;
  if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
  std::string digits;  // significant digits, from the first that is not 0
  int64_t point = 0;   // digits of `digits` before the decimal point
  bool after_point = false;
  for (; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
    char c = text[at];
    if (c == '.') {
      after_point = true;
    } else if (digits.empty() && c == '0') {
      if (after_point) --point;
    } else {
      digits.push_back(c);
      if (!after_point) ++point;
    }
  }
  if (at < text.size()) {
    ++at;
    bool exponent_negative = false;
    if (text[at] == '-' || text[at] == '+') exponent_negative = text[at++] == '-';
    int64_t exponent = 0;
    for (; at < text.size(); ++at) {
      exponent = std::min<int64_t>(exponent * 10 + (text[at] - '0'), kExponentCap);
    }
    point += exponent_negative ? -exponent : exponent;
  }
  // The value is 0.digits * 10^point: the first `point` digits (filled up
  // with zeros) are the whole part, the rest the fraction.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (digits.empty()) {
    value = 0;
    return true;
  }
  if (point > 19) return false;
  uint64_t whole = 0;
  for (int64_t i = 0; i < point; ++i) {
    uint64_t digit = i < static_cast<int64_t>(digits.size()) ? digits[i] - '0' : 0;
    if (whole > (limit - digit) / 10) return false;
    whole = whole * 10 + digit;
  }
  // Ties to even: the first fraction digit decides, a 5 with nothing behind
  // it goes to the even neighbour. A value below 0.1 rounds to 0.
  auto first_fraction = static_cast<size_t>(point);
  if (point >= 0 && first_fraction < digits.size()) {
    char decider = digits[first_fraction];
    bool rest = digits.find_first_not_of('0', first_fraction + 1) != std::string::npos;
    if (decider > '5' || (decider == '5' && (rest || whole % 2 == 1))) {
      if (whole == limit) return false;
      ++whole;
    }
  }
  value = negative ? static_cast<int64_t>(0 - whole) : static_cast<int64_t>(whole);
  return true;
}

}  // namespace navro
