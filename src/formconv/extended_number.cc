#include "formconv/extended_number.h"

#include <algorithm>
#include <bit>

#include "formconv/big_unsigned.h"
#include "platform/exceptions.h"

namespace navro {

namespace {

// A finite value with significand m and exponent bits e is
// m * 2^(max(e, 1) - kSignificandShift): bias 16383, and the significand's
// binary point sits after its leading bit, 63 bits from the end.
constexpr int64_t kSignificandShift = 16383 + 63;
constexpr int64_t kMinQuantumExponent = 1 - kSignificandShift;  // step of the denormals
constexpr uint32_t kExponentAllOnes = 0x7FFF;

// Decimal exponents (value = 0.d1d2... * 10^E) beyond which the answer is
// plain: from 10^4933 on every value overflows (the largest is about
// 1.19 * 10^4932), below 10^-4951 every value is less than half the smallest
// denormal (about 3.65 * 10^-4951) and rounds to zero.
constexpr int64_t kMaxDecimalExponent = 4933;
constexpr int64_t kMinDecimalExponent = -4951;
// Every representable value and every midpoint between two neighbours is a
// whole multiple of 2^-16446, and so of 10^-16446: digits below that place
// can only tell that the value lies a little above the digits before them.
constexpr int64_t kLastDecidingDecimalPlace = 16446;
// Exponent digits beyond this magnitude no longer change the outcome; the cap
// keeps the sum of exponent and digit positions far from overflow.
constexpr int64_t kExponentCap = 1000000000;

constexpr uint64_t kTenTo15 = 1000000000000000ull;
constexpr uint64_t kTenTo16 = 10 * kTenTo15;

// floor(x * log10(2)), exact for |x| <= 16500 (checked against exact powers).
int64_t FloorLog10Pow2(int64_t x) { return (x * 646456993) >> 31; }

// floor(significand * 2^binary_exponent / 10^decimal_exponent), computed
// exactly; the caller knows the result fits in 64 bits.
uint64_t ScaledFloor(uint64_t significand, int64_t binary_exponent, int64_t decimal_exponent) {
  BigUnsigned numerator(significand);
  BigUnsigned denominator(1);
  if (decimal_exponent < 0) {
    numerator.MultiplyByPow5(-decimal_exponent);
  } else {
    denominator.MultiplyByPow5(decimal_exponent);
  }
  int64_t twos = binary_exponent - decimal_exponent;
  if (twos >= 0) {
    numerator.ShiftLeft(twos);
  } else {
    denominator.ShiftLeft(-twos);
  }
  bool inexact = false;
  return BigUnsigned::Divide(numerator, denominator, inexact).Bits64(0);
}

// Writes the number text of the value 0.digits * 10^exponent (digits without
// trailing zeros, the first not zero).
std::string FormatNumberText(bool negative, const std::string& digits, int64_t exponent) {
  std::string text = negative ? "-" : "";
  int64_t count = static_cast<int64_t>(digits.size());
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      text.append("0.").append(static_cast<size_t>(-exponent), '0').append(digits);
      return text;
    }
    if (count > exponent) {
      text.append(digits, 0, static_cast<size_t>(exponent))
          .append(".")
          .append(digits, static_cast<size_t>(exponent));
      return text;
    }
    // Digits alone would read back as an integer: only where it fits in 32 bits.
    int64_t whole = std::stoll(digits);
    for (int64_t i = count; i < exponent; ++i) whole *= 10;
    if (whole <= (negative ? 2147483648 : 2147483647)) {
      text.append(std::to_string(whole));
      return text;
    }
  }
  text.push_back(digits[0]);
  if (count > 1) text.append(".").append(digits, 1);
  text.append("E").append(std::to_string(exponent - 1));
  return text;
}

// Packs quotient * 2^-scale, rounded to nearest with ties to even, into
// `bytes`; `inexact` says the true value lies a little above that. Returns
// false when the rounded value is too large.
bool PackRounded(const BigUnsigned& quotient, int64_t scale, bool inexact, bool negative,
                 uint8_t (&bytes)[10]) {
  int64_t length = quotient.BitLength();
  // The result is significand * 2^quantum with at most 64 significand bits,
  // and no finer step than the denormals'.
  int64_t quantum = std::max(length - scale - 64, kMinQuantumExponent);
  int64_t cut = quantum + scale;  // bits of the quotient below the significand
  uint64_t significand;
  if (cut <= 0) {
    significand = quotient.Bits64(0) << -cut;
  } else {
    significand = quotient.Bits64(cut);
    bool half = quotient.Bit(cut - 1);
    bool below = inexact || quotient.AnyBitBelow(cut - 1);
    if (half && (below || (significand & 1) != 0) && ++significand == 0) {
      significand = uint64_t{1} << 63;
      ++quantum;
    }
  }
  int64_t exponent_bits = 0;
  if ((significand >> 63) != 0) exponent_bits = quantum + kSignificandShift;
  if (exponent_bits >= kExponentAllOnes) return false;
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(significand >> (8 * i));
  uint32_t top = static_cast<uint32_t>(exponent_bits) | (negative ? 0x8000u : 0u);
  bytes[8] = static_cast<uint8_t>(top);
  bytes[9] = static_cast<uint8_t>(top >> 8);
  return true;
}

void PackZero(bool negative, uint8_t (&bytes)[10]) {
  std::fill(bytes, bytes + 10, uint8_t{0});
  if (negative) bytes[9] = 0x80;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An IEEE binary value of `bits`: the sign, then `exponent_width` exponent
// bits, then `fraction_width` fraction bits (the leading 1 implied).
void IeeeToExtended(uint64_t bits, int exponent_width, int fraction_width, uint8_t (&bytes)[10]) {
  bool negative = ((bits >> (exponent_width + fraction_width)) & 1) != 0;
  uint64_t fraction = bits & ((uint64_t{1} << fraction_width) - 1);
  uint64_t exponent = (bits >> fraction_width) & ((uint64_t{1} << exponent_width) - 1);
  uint64_t all_ones = (uint64_t{1} << exponent_width) - 1;
  int64_t bias = (int64_t{1} << (exponent_width - 1)) - 1;
  uint64_t significand;
  int64_t exponent_bits;
  if (exponent == 0) {
    if (fraction == 0) {
      PackZero(negative, bytes);
      return;
    }
    // A denormal, fraction * 2^(1 - bias - fraction_width): normalized here,
    // since the extended range reaches far below it.
    int shift = std::countl_zero(fraction);
    significand = fraction << shift;
    exponent_bits = 1 - bias - fraction_width - shift + kSignificandShift;
  } else {
    significand = (uint64_t{1} << 63) | (fraction << (63 - fraction_width));
    exponent_bits = exponent == all_ones ? int64_t{kExponentAllOnes}
                                         : static_cast<int64_t>(exponent) - bias + 16383;
  }
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(significand >> (8 * i));
  uint32_t top = static_cast<uint32_t>(exponent_bits) | (negative ? 0x8000u : 0u);
  bytes[8] = static_cast<uint8_t>(top);
  bytes[9] = static_cast<uint8_t>(top >> 8);
}

}  // namespace

std::string ExtendedToText(const uint8_t (&bytes)[10]) {
  uint64_t significand = 0;
  for (int i = 7; i >= 0; --i) significand = (significand << 8) | bytes[i];
  uint32_t top = bytes[8] | (uint32_t{bytes[9]} << 8);
  uint32_t exponent_bits = top & 0x7FFF;
  bool negative = (top & 0x8000) != 0;
  if (exponent_bits == kExponentAllOnes) throw EReadError("Unsupported floating point value");
  if (significand == 0) return "0";

  int64_t binary_exponent = std::max<int64_t>(exponent_bits, 1) - kSignificandShift;
  // The value lies in [2^(bits-1), 2^bits), so its decimal exponent (value =
  // 0.d1d2... * 10^E) is this estimate or one more.
  int64_t bits = (64 - std::countl_zero(significand)) + binary_exponent;
  int64_t exponent = FloorLog10Pow2(bits - 1) + 1;
  // The first 16 digits of the exact expansion; cutting a floor again is
  // still the floor of the exact value.
  uint64_t leading = ScaledFloor(significand, binary_exponent, exponent - 16);
  if (leading >= kTenTo16) {
    leading /= 10;
    ++exponent;
  }
  uint64_t kept = leading / 10 + (leading % 10 >= 5 ? 1 : 0);
  if (kept == kTenTo15) {  // 999...9 rounded up to the next power of ten
    kept /= 10;
    ++exponent;
  }
  std::string digits = std::to_string(kept);
  digits.erase(digits.find_last_not_of('0') + 1);
  return FormatNumberText(negative, digits, exponent);
}

void SingleToExtended(uint32_t bits, uint8_t (&bytes)[10]) { IeeeToExtended(bits, 8, 23, bytes); }

void DoubleToExtended(uint64_t bits, uint8_t (&bytes)[10]) { IeeeToExtended(bits, 11, 52, bytes); }

bool TextToExtended(std::string_view text, uint8_t (&bytes)[10]) {
  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  size_t int_begin = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  std::string_view int_part = text.substr(int_begin, pos - int_begin);
  std::string_view frac_part;
  if (pos < text.size() && text[pos] == '.') {
    size_t frac_begin = ++pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    frac_part = text.substr(frac_begin, pos - frac_begin);
  }
  if (int_part.empty() && frac_part.empty()) return false;
  int64_t exponent = 0;
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    ++pos;
    bool exponent_negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      exponent_negative = text[pos] == '-';
      ++pos;
    }
    size_t exponent_begin = pos;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (text[pos] - '0');
    }
    if (pos == exponent_begin) return false;
    if (exponent_negative) exponent = -exponent;
  }
  if (pos != text.size()) return false;

  // The mantissa digits as one sequence, the point after the integer part.
  size_t total = int_part.size() + frac_part.size();
  auto digit_at = [&](size_t i) {
    return i < int_part.size() ? int_part[i] : frac_part[i - int_part.size()];
  };
  size_t first = 0;
  while (first < total && digit_at(first) == '0') ++first;
  if (first == total) {
    PackZero(negative, bytes);
    return true;
  }
  size_t last = total - 1;
  while (digit_at(last) == '0') --last;
  // value = 0.(digits first..last) * 10^decimal_exponent
  int64_t decimal_exponent =
      static_cast<int64_t>(int_part.size()) - static_cast<int64_t>(first) + exponent;
  if (decimal_exponent > kMaxDecimalExponent) return false;
  if (decimal_exponent < kMinDecimalExponent) {
    PackZero(negative, bytes);
    return true;
  }
  int64_t significant = static_cast<int64_t>(last - first + 1);
  int64_t used = std::min(significant, decimal_exponent + kLastDecidingDecimalPlace);
  bool inexact = used < significant;  // the last digit is not zero, so a dropped rest is
  BigUnsigned digits;
  for (int64_t i = 0; i < used;) {
    uint32_t chunk = 0;
    uint32_t scale = 1;
    for (int n = 0; n < 9 && i < used; ++n, ++i) {
      chunk = chunk * 10 + static_cast<uint32_t>(digit_at(first + static_cast<size_t>(i)) - '0');
      scale *= 10;
    }
    digits.MultiplyAdd(scale, chunk);
  }
  int64_t ten_power = decimal_exponent - used;  // value = digits * 10^ten_power
  if (ten_power >= 0) {
    digits.MultiplyByPow5(ten_power);
    digits.ShiftLeft(ten_power);
    return PackRounded(digits, 0, inexact, negative, bytes);
  }
  // digits / (5^n * 2^n): scale the quotient to 66 bits or more, so that a
  // rounding bit remains below the 64 significand bits.
  BigUnsigned divisor(1);
  divisor.MultiplyByPow5(-ten_power);
  int64_t ratio_bits = digits.BitLength() - divisor.BitLength() + ten_power;
  int64_t scale = 66 - ratio_bits;
  int64_t twos = scale + ten_power;
  if (twos >= 0) {
    digits.ShiftLeft(twos);
  } else {
    divisor.ShiftLeft(-twos);
  }
  bool remainder = false;
  BigUnsigned quotient = BigUnsigned::Divide(digits, divisor, remainder);
  return PackRounded(quotient, scale, inexact || remainder, negative, bytes);
}

}  // namespace navro
