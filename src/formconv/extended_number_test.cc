/*
 * Compares the conversions between 80-bit extended bytes and decimal text with expected results
 * reached by other routes. Fixed tables pair texts with encodings assembled from sign, exponent
 * and significand, and a small base 10^9 calculator supplies exact midpoints between neighbouring
 * values. Random tests then send texts through both directions and, where long double has the same
 * layout, compare with the C library and with the machine's own widening. Bytes are compared as
 * hex text, while number texts are compared either literally or, where notation should not matter,
 * as digits plus decimal exponent. The generators have fixed seeds, so a failing case comes up
 * again on the next run.
 */
#include "formconv/extended_number.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"

namespace navro {
namespace {

// The pieces joined (also keeps GCC's -Wrestrict quiet about literal + string).
std::string Cat(std::initializer_list<std::string_view> pieces) {
  // The views may point into temporaries of the caller, which last only until the end of the
  // calling expression, so the result has to own its characters.
  std::string out;
  for (std::string_view piece : pieces) out.append(piece);
  return out;
}

// Wraps the array because a bare one can neither be returned from a function nor copied into a
// table row.
struct Extended {
  uint8_t bytes[10];
};

// The value with the given sign, 15 exponent bits and 64 significand bits.
Extended Ext(bool negative, uint32_t exponent_bits, uint64_t significand) {
  // The fields are stored as given, without normalizing, which lets the tables hold unnormals and
  // pseudo-zeros. The exponent must fit in 15 bits, since bit 15 of the top word is the sign: -1
  // has exponent 0x3FFF, so its top word is 0xBFFF, stored as FF BF.
  Extended e;
  for (int i = 0; i < 8; ++i) e.bytes[i] = static_cast<uint8_t>(significand >> (8 * i));
  uint32_t top = exponent_bits | (negative ? 0x8000u : 0u);
  e.bytes[8] = static_cast<uint8_t>(top);
  e.bytes[9] = static_cast<uint8_t>(top >> 8);
  return e;
}

// Prints in memory order, lowest significand byte first and the sign and exponent last: 1 gives
// "00 00 00 00 00 00 00 80 FF 3F ".
std::string Hex(const uint8_t (&bytes)[10]) {
  std::string out;
  // Two hex digits, the space and the terminator fill this exactly.
  char buffer[4];
  for (uint8_t b : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", b);
    out += buffer;
  }
  return out;
}

// Exact decimal text of m * 2^k, m given in decimal, as "<digits>e<exponent>",
// worked out in base 10^9 (a different road from the code under test).
std::string ExactText(const std::string& m, int k) {
  constexpr uint32_t kBase = 1000000000;
  std::vector<uint32_t> limbs;  // little-endian
  // Groups of nine digits are taken from the right end, so only the top limb may be shorter:
  // 18446744073709551615 becomes 709551615, 446744073, 18.
  for (size_t end = m.size(); end > 0;) {
    size_t begin = end >= 9 ? end - 9 : 0;
    limbs.push_back(static_cast<uint32_t>(std::stoul(m.substr(begin, end - begin))));
    end = begin;
  }
  auto multiply = [&](uint64_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : limbs) {
      // A limb is below 2^30 and a factor below 2^31, so the product with its carry stays well
      // inside 64 bits.
      uint64_t product = limb * factor + carry;
      limb = static_cast<uint32_t>(product % kBase);
      carry = product / kBase;
    }
    // With a factor of 5^13 the carry can exceed 10^9 and then needs two new limbs, hence a loop
    // and not a single push.
    for (; carry != 0; carry /= kBase) limbs.push_back(static_cast<uint32_t>(carry % kBase));
  };
  // m * 2^k, or m * 5^-k * 10^k for negative k.
  int count = k >= 0 ? k : -k;
  uint64_t chunk = k >= 0 ? (uint64_t{1} << 29) : 1220703125;  // 2^29 or 5^13
  int chunk_count = k >= 0 ? 29 : 13;
  // Big steps first, single ones for the rest: k = -64 takes four factors of 5^13 and then twelve
  // of 5.
  for (; count >= chunk_count; count -= chunk_count) multiply(chunk);
  for (; count > 0; --count) multiply(k >= 0 ? 2 : 5);
  // The top limb is printed without padding, but those below it need all nine digits, or the zeros
  // inside the number would vanish.
  std::string digits = std::to_string(limbs.back());
  char buffer[16];
  for (size_t i = limbs.size() - 1; i-- > 0;) {
    std::snprintf(buffer, sizeof buffer, "%09u", limbs[i]);
    digits += buffer;
  }
  // For negative k the factors of 5 are already in the digits and 10^k remains: "3" with k = -2
  // gives 3 * 25, so "75e-2", which is 0.75.
  return digits.append("e").append(std::to_string(k >= 0 ? 0 : k));
}

// The significant digits and the decimal exponent (value = 0.digits * 10^E)
// of a number text, without its sign: the content, whatever the notation.
struct DecimalValue {
  std::string digits;
  long long exponent = 0;
  // Comparing members is enough because Decompose strips zeros at both ends, which leaves one form
  // for each value; zero is the empty digit string with exponent 0.
  bool operator==(const DecimalValue&) const = default;
};

// GoogleTest picks this up to print both sides of a failed comparison.
std::ostream& operator<<(std::ostream& os, const DecimalValue& v) {
  return os << "0." << v.digits << "E" << v.exponent;
}

DecimalValue Decompose(std::string text) {
  if (!text.empty() && text[0] == '-') text.erase(0, 1);
  long long exponent = 0;
  size_t e = text.find_first_of("Ee");
  if (e != std::string::npos) {
    exponent = std::stoll(text.substr(e + 1));
    text.erase(e);
  }
  size_t point = text.find('.');
  // Has to be measured before the point is erased; without a point all the digits count as
  // standing before it.
  long long before_point = static_cast<long long>(point == std::string::npos ? text.size() : point);
  if (point != std::string::npos) text.erase(point, 1);
  // Each leading zero skipped lowers the exponent by one. "0.00015e24" has one digit before the
  // point and four leading zeros, so the result is 0.15 * 10^(1 - 4 + 24), the same as for
  // "1.5E20".
  size_t first = text.find_first_not_of('0');
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of('0');
  return {text.substr(first, last - first + 1),
          before_point - static_cast<long long>(first) + exponent};
}

// The first 15 digits of an exact expansion, rounded by the 16th alone.
DecimalValue CutTo15Digits(DecimalValue exact) {
  // Cuts a long expansion and pads a short one with zeros, so that a 16th digit is there to read
  // in either case.
  exact.digits.resize(16, '0');
  unsigned long long kept = std::stoull(exact.digits.substr(0, 15));
  // Fifteen nines followed by a 5 or more carry to 10^15, which has 16 digits; the exponent must
  // then grow by one, as when 0.9999999999999995E1 turns into 0.1E2.
  if (exact.digits[15] >= '5' && ++kept == 1000000000000000ull) {
    kept /= 10;
    ++exact.exponent;
  }
  std::string digits = std::to_string(kept);
  exact.digits = digits.substr(0, digits.find_last_not_of('0') + 1);
  return exact;
}

// The texts are compared literally, so the choice of notation counts as well as the digits.
// Negative zero loses its sign here, because ExtendedToText returns "0" before it looks at the
// sign.
TEST(ExtendedNumberTest, ValuesBecomeNumberText) {
  // To read a row, take 100: exponent 0x4005 is 6 above the bias and 0xC8 followed by zeros means
  // 1.5625, and 1.5625 * 2^6 = 100.
  const struct {
    Extended value;
    const char* text;
  } kCases[] = {
      {Ext(false, 0, 0), "0"},
      {Ext(true, 0, 0), "0"},
      {Ext(false, 0x3FFF, 0x8000000000000000), "1"},
      {Ext(true, 0x3FFF, 0x8000000000000000), "-1"},
      {Ext(false, 0x3FFE, 0x8000000000000000), "0.5"},
      {Ext(false, 0x4005, 0xC800000000000000), "100"},
      {Ext(false, 0x4002, 0xC800000000000000), "12.5"},
      {Ext(false, 0x3FFB, 0xCCCCCCCCCCCCCCCD), "0.1"},
      {Ext(false, 0x3FFD, 0xAAAAAAAAAAAAAAAB), "0.333333333333333"},
      {Ext(false, 0x3FF5, 0x83126E978D4FDF3B), "0.001"},
      {Ext(false, 0x3FF1, 0xD1B71758E219652C), "0.0001"},
      {Ext(false, 0x3FEE, 0xA7C5AC471B478423), "1E-5"},
      {Ext(false, 0x4042, 0x821AB0D441498000), "1.5E20"},
      {Ext(false, 0x4030, 0xE35FA931A0000000), "1E15"},
      {Ext(false, 0x4034, 0x8E1BC9BF04000000), "1E16"},
      // Whole numbers leave digits alone only inside the 32-bit range.
      {Ext(false, 0x401D, 0xFFFFFFFE00000000), "2147483647"},
      {Ext(true, 0x401E, 0x8000000000000000), "-2147483648"},
      {Ext(false, 0x401E, 0x8000000000000000), "2.147483648E9"},
      {Ext(true, 0x401E, 0x8000000100000000), "-2.147483649E9"},
      {Ext(false, 0x401E, 0xB2D05E0000000000), "3E9"},
      {Ext(false, 0x402D, 0xE0910C1BBEF20000), "1.23456789012345E14"},
      {Ext(false, 0x4030, 0xE35FA9319FFFC000), "9.99999999999999E14"},
      // 16 significant digits: the 16th decides, the rest never does.
      {Ext(false, 0x402D, 0xE0910C1BBEF33333), "1.23456789012346E14"},
      {Ext(false, 0x4031, 0x8C5AA79157580000), "1.23456789012346E15"},
      {Ext(false, 0x402A, 0xB3A73CE2FF240000), "12345678901234.3"},      // ...34.25
      {Ext(false, 0x3FFB, 0xFCD6E9BA37B291BF), "0.123456789012345"},     // ...4549999
      {Ext(false, 0x3FF5, 0x83126E978D4FCCC9), "0.000999999999999999"},  // ...99949
      // Rounding up carries into a new power of ten.
      {Ext(false, 0x4002, 0x9FFFFFFFFFFFFFF4), "10"},
      {Ext(false, 0x4034, 0x8E1BC9BF03FFEC00), "1E16"},                 // 9999999999999995
      {Ext(false, 0x403E, 0x8000000000000000), "9.22337203685478E18"},  // 2^63
      {Ext(false, 0x7FFE, 0xFFFFFFFFFFFFFFFF), "1.18973149535723E4932"},
      {Ext(false, 0x0001, 0x8000000000000000), "3.36210314311209E-4932"},
      {Ext(false, 0, 0x7FFFFFFFFFFFFFFF), "3.36210314311209E-4932"},
      {Ext(false, 0, 1), "3.64519953188247E-4951"},
      {Ext(true, 0, 1), "-3.64519953188247E-4951"},
      // Other encodings count by their value.
      {Ext(false, 0x3FFF, 0x4000000000000000), "0.5"},                // unnormal
      {Ext(false, 0, 0x8000000000000000), "3.36210314311209E-4932"},  // pseudo-denormal
      {Ext(false, 0x1234, 0), "0"},                                   // pseudo-zero
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Hex(c.value.bytes));
    EXPECT_EQ(ExtendedToText(c.value.bytes), c.text);
  }
}

// The exponent bits alone decide the refusal. The last value has a zero significand and must still
// throw, which requires that test to come before the shortcut for zero.
TEST(ExtendedNumberTest, InfinitiesAndNaNsHaveNoText) {
  for (const Extended& value :
       {Ext(false, 0x7FFF, 0x8000000000000000), Ext(true, 0x7FFF, 0x8000000000000000),
        Ext(false, 0x7FFF, 0xC000000000000000), Ext(false, 0x7FFF, 0)}) {
    SCOPED_TRACE(Hex(value.bytes));
    // Caught by hand because the message is compared too, not just the exception type.
    try {
      ExtendedToText(value.bytes);
      ADD_FAILURE() << "no exception";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), "Unsupported floating point value");
    }
  }
}

// Zero keeps its sign in this direction. In the long rows only the balance of digit positions and
// exponent matters: 6000 zeros after "0." and then 1 with e6001 give decimal exponent 1 - 6001 +
// 6001 = 1, so 0.1 * 10^1 = 1.
TEST(ExtendedNumberTest, TextBecomesNearestValue) {
  const struct {
    std::string text;
    Extended value;
  } kCases[] = {
      {"1", Ext(false, 0x3FFF, 0x8000000000000000)},
      {"+1", Ext(false, 0x3FFF, 0x8000000000000000)},
      {"-2", Ext(true, 0x4000, 0x8000000000000000)},
      {"0.5", Ext(false, 0x3FFE, 0x8000000000000000)},
      {"5.", Ext(false, 0x4001, 0xA000000000000000)},
      {"-.5", Ext(true, 0x3FFE, 0x8000000000000000)},
      {"0", Ext(false, 0, 0)},
      {"-0.000", Ext(true, 0, 0)},
      {"0.1", Ext(false, 0x3FFB, 0xCCCCCCCCCCCCCCCD)},
      {"1E-5", Ext(false, 0x3FEE, 0xA7C5AC471B478423)},
      {"15e19", Ext(false, 0x4042, 0x821AB0D441498000)},
      {"0.00015E+24", Ext(false, 0x4042, 0x821AB0D441498000)},
      {"123456789012345.6", Ext(false, 0x402D, 0xE0910C1BBEF33333)},
      {"9.99999999999999999", Ext(false, 0x4002, 0x9FFFFFFFFFFFFFF4)},
      {"18446744073709551615", Ext(false, 0x403E, 0xFFFFFFFFFFFFFFFF)},  // 2^64 - 1
      {"18446744073709551616", Ext(false, 0x403F, 0x8000000000000000)},
      {"1.18973149535723176502e4932", Ext(false, 0x7FFE, 0xFFFFFFFFFFFFFFFF)},
      {"3.36210314311209350626e-4932", Ext(false, 0x0001, 0x8000000000000000)},
      {"3.6451995318824746025e-4951", Ext(false, 0, 1)},
      {"-1e-4940", Ext(true, 0, 0x0000000663278E62)},
      {"1e-5000", Ext(false, 0, 0)},
      {"-1e-999999999999", Ext(true, 0, 0)},
      // Decimal point and exponent balance out however long the digits run.
      {Cat({"1", std::string(6000, '0'), "e-6000"}), Ext(false, 0x3FFF, 0x8000000000000000)},
      {Cat({"0.", std::string(6000, '0'), "1e6001"}), Ext(false, 0x3FFF, 0x8000000000000000)},
      {Cat({"1.", std::string(30000, '0'), "1"}), Ext(false, 0x3FFF, 0x8000000000000000)},
      {Cat({"0.", std::string(20000, '0'), "1"}), Ext(false, 0, 0)},
  };
  for (const auto& c : kCases) {
    // Shortened because some of the texts run to thousands of digits.
    SCOPED_TRACE(c.text.substr(0, 40));
    uint8_t bytes[10];
    // Must stop the test on failure, since the bytes are unspecified after a false return.
    ASSERT_TRUE(TextToExtended(c.text, bytes));
    EXPECT_EQ(Hex(bytes), Hex(c.value.bytes));
  }
}

// The text `exact` ("<digits>e<exponent>") with `extra` written after its
// digits, the exponent moved to keep the digits in their places.
std::string AppendDigits(const std::string& exact, const std::string& extra) {
  // Appending "001" to "75e-2" gives "75001e-5": the old digits keep their value and the new ones
  // add a little below them.
  size_t e = exact.find('e');
  long long exponent = std::stoll(exact.substr(e + 1)) - static_cast<long long>(extra.size());
  return Cat({exact.substr(0, e), extra, "e", std::to_string(exponent)});
}

// Midpoints between neighbours round to the even one; the least excess
// above a midpoint, even far beyond the places that usually count, rounds up.
TEST(ExtendedNumberTest, MidpointsRoundToEven) {
  // The smallest denormal is 2^-16445, so this is the midpoint between it and zero.
  const std::string kHalfMinDenormal = ExactText("1", -16446);
  const std::string kAboveMax = ExactText("36893488147419103231", 16319);  // (2^65-1) * 2^16319
  std::string below_above_max = kAboveMax;
  // The next line lowers the last digit as a character, which works only if no borrow is needed.
  ASSERT_NE(below_above_max[below_above_max.find('e') - 1], '0');
  --below_above_max[below_above_max.find('e') - 1];
  // In units of the smallest denormal, "3" and "5" at 2^-16446 are 1.5 and 2.5, and both go to the
  // even 2. The row with 20000 zeros puts its final 1 beyond the digits that TextToExtended uses,
  // so only the inexact flag can push it upwards.
  const struct {
    std::string text;
    Extended value;
  } kCases[] = {
      {kHalfMinDenormal, Ext(false, 0, 0)},
      {Cat({"-", kHalfMinDenormal}), Ext(true, 0, 0)},
      {AppendDigits(kHalfMinDenormal, "0000001"), Ext(false, 0, 1)},
      {AppendDigits(kHalfMinDenormal, std::string(20000, '0') + "1"), Ext(false, 0, 1)},
      {ExactText("3", -16446), Ext(false, 0, 2)},
      {ExactText("5", -16446), Ext(false, 0, 2)},
      {ExactText("18446744073709551615", -16446), Ext(false, 1, 0x8000000000000000)},
      {ExactText("18446744073709551617", -64), Ext(false, 0x3FFF, 0x8000000000000000)},
      {ExactText("18446744073709551619", -64), Ext(false, 0x3FFF, 0x8000000000000002)},
      {AppendDigits(ExactText("18446744073709551617", -64), "001"),
       Ext(false, 0x3FFF, 0x8000000000000001)},
      {below_above_max, Ext(false, 0x7FFE, 0xFFFFFFFFFFFFFFFF)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    uint8_t bytes[10];
    ASSERT_TRUE(TextToExtended(c.text, bytes));
    EXPECT_EQ(Hex(bytes), Hex(c.value.bytes));
  }
  // Above the largest value the even neighbour is too large for the type.
  uint8_t bytes[10];
  // Rounding the tie to even makes the all-ones significand wrap to 2^63 with the exponent one
  // higher, which reaches 0x7FFF and is refused.
  EXPECT_FALSE(TextToExtended(kAboveMax, bytes));
  EXPECT_FALSE(TextToExtended(AppendDigits(kAboveMax, "1"), bytes));
}

TEST(ExtendedNumberTest, InvalidOrTooLargeTextIsRefused) {
  // The large values are refused at different stages: "1e4933" has decimal exponent 4934 and fails
  // the early bound, while "1.2e4932" has 4933, passes it and is refused only after rounding.
  const std::string kCases[] = {
      // Not numbers.
      "", "-", "+", ".", "-.", "E5", "e5", ".e1", "1E", "1e+", "1e-", "1.2.3", "1e5e5", "--1",
      "+-1", "1 ", " 1", "1,5", "0x10", "1e5.", "1f", "inf", "nan",
      // Too large for the type.
      "1e4933", "1.2e4932", "-1.2e4932", "1e999999999", "1e99999999999999999999",
      Cat({"1", std::string(5000, '0')})};
  for (const std::string& text : kCases) {
    SCOPED_TRACE(text.substr(0, 40));
    uint8_t bytes[10];
    EXPECT_FALSE(TextToExtended(text, bytes));
  }
}

// Any text of up to 15 significant digits in the range of normal values
// survives the trip to a value and back, and the text written then reads
// back to the very same bytes.
TEST(ExtendedNumberTest, FifteenDigitTextsRoundTrip) {
  std::mt19937_64 random(20240517);
  for (int i = 0; i < 400; ++i) {
    int count = std::uniform_int_distribution<int>(1, 15)(random);
    std::string digits(1, static_cast<char>('1' + random() % 9));
    for (int d = 1; d < count; ++d) digits += static_cast<char>('0' + random() % 10);
    // Decompose returns digits without trailing zeros, so the expected digits must have none
    // either.
    digits.erase(digits.find_last_not_of('0') + 1);
    // Even rounds span nearly the whole normal range, odd ones stay near zero, where fixed
    // notation also occurs. The lower end gives at least 0.1 * 10^-4930, still above the smallest
    // normal value.
    long long exponent = i % 2 == 0 ? std::uniform_int_distribution<int>(-4930, 4932)(random)
                                    : std::uniform_int_distribution<int>(-20, 20)(random);
    bool negative = random() % 2 == 0;
    std::string text = Cat({negative ? "-0." : "0.", digits, "e", std::to_string(exponent)});
    SCOPED_TRACE(text);
    uint8_t bytes[10];
    ASSERT_TRUE(TextToExtended(text, bytes));
    // The nearest value may lie just below the text, so that its expansion continues in nines; the
    // 16th digit then rounds it back up to the original digits.
    std::string written = ExtendedToText(bytes);
    EXPECT_EQ(Decompose(written), (DecimalValue{digits, exponent})) << written;
    EXPECT_EQ(written[0] == '-', negative);
    uint8_t again[10];
    ASSERT_TRUE(TextToExtended(written, again));
    EXPECT_EQ(Hex(again), Hex(bytes));
  }
}

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
// Here long double is the same 80-bit type: the C library's correctly rounded
// conversions serve as an independent check.
TEST(ExtendedNumberTest, TextAgreesWithCLibrary) {
  std::mt19937_64 random(77);
  for (int i = 0; i < 400; ++i) {
    int count = std::uniform_int_distribution<int>(1, 40)(random);
    std::string digits;
    for (int d = 0; d < count; ++d) digits += static_cast<char>('0' + random() % 10);
    if (i % 4 == 0) {  // runs of zeros or nines put the value near a midpoint
      digits.append(random() % 30, random() % 2 == 0 ? '0' : '9');
      digits += static_cast<char>('0' + random() % 10);
    }
    // At least one digit always follows the point, while none may come before it, so texts
    // starting with "." occur too.
    size_t point = random() % digits.size();
    // Wide enough to run past both ends of the type, so overflow and results of zero can turn up.
    int exponent = std::uniform_int_distribution<int>(-4990, 4940)(random);
    std::string text = Cat({random() % 2 == 0 ? "-" : "", digits.substr(0, point), ".",
                            digits.substr(point), "e", std::to_string(exponent)});
    SCOPED_TRACE(text);
    long double expected = std::strtold(text.c_str(), nullptr);
    uint8_t bytes[10];
    bool ok = TextToExtended(text, bytes);
    // strtold reports overflow as infinity, where TextToExtended returns false and leaves no bytes
    // to compare.
    if (std::isinf(expected)) {
      EXPECT_FALSE(ok);
      continue;
    }
    ASSERT_TRUE(ok);
    uint8_t expected_bytes[10];
    // Only ten bytes carry the value; the rest of a long double is padding with no defined
    // content.
    std::memcpy(expected_bytes, &expected, 10);
    EXPECT_EQ(Hex(bytes), Hex(expected_bytes));
  }
}

TEST(ExtendedNumberTest, DigitsAgreeWithCLibrary) {
  std::mt19937_64 random(4951);
  // Holds the 11600 decimals asked for below plus sign, leading digit, point and exponent.
  std::vector<char> buffer(12000);
  for (int i = 0; i < 150; ++i) {
    // Every tenth value is forced to be a denormal, and the remainder is at most 0x7FFE, so no
    // infinity or NaN arises.
    uint32_t exponent_bits = i % 10 == 0 ? 0 : static_cast<uint32_t>(random() % 0x7FFF);
    uint64_t significand = random() >> (random() % 64);
    // The processor accepts a nonzero exponent only with the leading bit set, so unnormals are
    // avoided here; with exponent 0 the bit is cleared to get true denormals.
    if (exponent_bits != 0) significand |= uint64_t{1} << 63;
    if (exponent_bits == 0) significand &= ~(uint64_t{1} << 63);
    if (significand == 0) continue;
    Extended value = Ext(random() % 2 == 0, exponent_bits, significand);
    SCOPED_TRACE(Hex(value.bytes));
    long double number;
    std::memcpy(&number, value.bytes, 10);
    // Enough digits for the exact expansion of any such value.
    std::snprintf(buffer.data(), buffer.size(), "%.11600Le", number);
    // Asking the library for 15 digits would round exact ties to even, 12345678901234.25 to
    // ...34.2, where ExtendedToText gives ...34.3; cutting the full expansion avoids that.
    // Decompose drops the sign, so only digits and exponent are compared.
    EXPECT_EQ(Decompose(ExtendedToText(value.bytes)), CutTo15Digits(Decompose(buffer.data())));
  }
}

// Every single and double has its exact extended value, as the machine's own
// widening gives it: edges, then random bit patterns (NaNs aside, whose
// payload the machine quiets).
TEST(ExtendedNumberTest, SinglesAndDoublesWidenAsTheMachineDoes) {
  auto check = [](long double widened, const uint8_t(&bytes)[10]) {
    uint8_t expected[10];
    std::memcpy(expected, &widened, 10);
    EXPECT_EQ(Hex(bytes), Hex(expected));
  };
  // Both zeros, the smallest and largest denormals, the smallest normal, the largest finite value,
  // both infinities, 1 and the single nearest -0.1.
  std::vector<uint32_t> singles = {0,          0x80000000, 1,          0x007FFFFF, 0x00800000,
                                   0x7F7FFFFF, 0x7F800000, 0xFF800000, 0x3F800000, 0xBDCCCCCD};
  std::vector<uint64_t> doubles = {0,
                                   0x8000000000000000,
                                   1,
                                   0x000FFFFFFFFFFFFF,
                                   0x0010000000000000,
                                   0x7FEFFFFFFFFFFFFF,
                                   0x7FF0000000000000,
                                   0xFFF0000000000000,
                                   0x3FF8000000000000};
  std::mt19937_64 random(1899);
  for (int i = 0; i < 300; ++i) {
    singles.push_back(static_cast<uint32_t>(random()));
    doubles.push_back(random());
  }
  for (uint32_t bits : singles) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isnan(value)) continue;
    SCOPED_TRACE(bits);
    uint8_t bytes[10];
    // For bits = 1, the denormal 2^-149, the fraction moves up 63 places and the exponent bits
    // become 16383 - 149 = 0x3F6A: a denormal single is a normal extended value.
    SingleToExtended(bits, bytes);
    // Passing the float as a long double parameter is what makes the machine widen it.
    check(value, bytes);
  }
  for (uint64_t bits : doubles) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isnan(value)) continue;
    SCOPED_TRACE(bits);
    uint8_t bytes[10];
    DoubleToExtended(bits, bytes);
    check(value, bytes);
  }
}
#endif

}  // namespace
}  // namespace navro
