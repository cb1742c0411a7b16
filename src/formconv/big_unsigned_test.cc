/*
 * Tests the big integers against known results and against their own inverse operation. Division
 * gets a table of chosen limb patterns, among them the rare ones that reach its add-back step, and
 * then random products whose quotient and remainder are known beforehand. The bit queries are
 * checked on a number whose two set bits lie in different limbs, including positions outside it.
 */
#include "formconv/big_unsigned.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace navro {
namespace {

using Limbs = std::vector<uint32_t>;

TEST(BigUnsignedTest, DivideGivesQuotientAndWhetherARemainderIsLeft) {
  const struct {
    const char* name;
    Limbs dividend;
    Limbs divisor;
    Limbs quotient;
    bool inexact;
  } kCases[] = {
      {"zero", {}, {7}, {}, false},
      {"divisor larger", {5}, {0, 1}, {}, true},
      {"one-limb divisor",
       {0x00000001, 0x00000002, 0x00000003},
       {0x10},
       {0x20000000, 0x30000000},
       true},
      {"exact", {0, 0, 0, 1}, {0, 1}, {0, 0, 1}, false},
      {"divisor top bit already set",
       {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
       {0, 0x80000000},
       {0xFFFFFFFF, 1},
       true},
      // Inputs for which the estimated quotient digit is one too large even
      // after the test with the second digit, so the divisor is added back.
      {"add back, small quotient", {3, 0, 0x80000000}, {1, 0, 0x20000000}, {3}, true},
      {"add back, large quotient",
       {0, 0, 0x80000000, 0x7FFFFFFF},
       {1, 0, 0x80000000},
       {0xFFFFFFFE},
       true},
      {"add back, unnormalized", {0, 0xFFFE, 0, 0x8000}, {0xFFFF, 0, 0x8000}, {0xFFFFFFFF}, true},
      {"add back, shifted", {0, 0, 0x8000, 0x7FFF}, {1, 0, 0x8000}, {0xFFFE0000}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starting from the opposite of the expected value makes the case fail if Divide leaves
    // `inexact` unset.
    bool inexact = !c.inexact;
    BigUnsigned quotient =
        BigUnsigned::Divide(BigUnsigned(c.dividend), BigUnsigned(c.divisor), inexact);
    EXPECT_EQ(quotient.limbs(), c.quotient);
    EXPECT_EQ(inexact, c.inexact);
  }
}

// (divisor * q + r) / divisor gives back q, with a remainder exactly when r
// is not zero, for divisors of many sizes.
TEST(BigUnsignedTest, DivideUndoesMultiplyAdd) {
  // The fixed seed repeats the same cases in every run, so the index printed on a failure finds
  // its case again.
  std::mt19937 random(12345);
  for (int i = 0; i < 300; ++i) {
    Limbs limbs(1 + random() % 40);
    for (uint32_t& limb : limbs) limb = random();
    limbs.back() |= 1;  // never zero on top
    BigUnsigned divisor(limbs);
    uint32_t q = random();
    // The remainder must be below the divisor, or the quotient would exceed q. A divisor of two or
    // more limbs is at least 2^32, above any r. Every third round uses 0 to cover exact division.
    uint32_t r = i % 3 == 0 ? 0 : random() % (limbs.size() == 1 ? limbs[0] : 0xFFFFFFFF);
    BigUnsigned dividend = divisor;
    dividend.MultiplyAdd(q, r);
    bool inexact = false;
    BigUnsigned quotient = BigUnsigned::Divide(dividend, divisor, inexact);
    EXPECT_EQ(quotient.limbs(), BigUnsigned(q).limbs()) << i;
    EXPECT_EQ(inexact, r != 0) << i;
  }
}

TEST(BigUnsignedTest, BitsAcrossLimbsAndBeyondTheTop) {
  BigUnsigned n(0x8000000000000001);
  n.ShiftLeft(40);  // bits 40 and 103
  EXPECT_EQ(n.BitLength(), 104);
  EXPECT_TRUE(n.Bit(40));
  EXPECT_TRUE(n.Bit(103));
  EXPECT_FALSE(n.Bit(104));
  EXPECT_FALSE(n.Bit(-1));
  EXPECT_EQ(n.Bits64(40), 0x8000000000000001);
  EXPECT_EQ(n.Bits64(41), 0x4000000000000000);
  // Bit 103 lands at position 103 - 100 = 3, which gives 8; the positions above the top read as
  // zeros.
  EXPECT_EQ(n.Bits64(100), 0x8u);
  EXPECT_EQ(n.Bits64(200), 0u);
  EXPECT_FALSE(n.AnyBitBelow(40));
  EXPECT_TRUE(n.AnyBitBelow(41));
  EXPECT_TRUE(n.AnyBitBelow(500));
  BigUnsigned power(1);
  power.MultiplyByPow5(27);  // 5^27 = 7450580596923828125
  EXPECT_EQ(power.Bits64(0), 7450580596923828125u);
}

}  // namespace
}  // namespace navro
