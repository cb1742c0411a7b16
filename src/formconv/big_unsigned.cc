/*
 * Does exact arithmetic on unsigned integers held as 32-bit limbs, lowest first. Multiplication
 * and division work in 64 bits and hand a carry, borrow or remainder on to the neighbouring limb.
 * BitLength and Divide read the top limb and count on its not being zero, which is why the limb
 * constructor and Divide finish with Trim. Multiplying and shifting change the number in place,
 * while Divide leaves its operands alone and returns a new number.
 */
#include "formconv/big_unsigned.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

namespace navro {

BigUnsigned::BigUnsigned(uint64_t value) {
  for (; value != 0; value >>= 32) limbs_.push_back(static_cast<uint32_t>(value));
}

BigUnsigned::BigUnsigned(std::vector<uint32_t> limbs) : limbs_(std::move(limbs)) { Trim(); }

int64_t BigUnsigned::BitLength() const {
  if (limbs_.empty()) return 0;
  // Limbs {0, 1} give 64 - 31 = 33 bits.
  return static_cast<int64_t>(limbs_.size()) * 32 - std::countl_zero(limbs_.back());
}

bool BigUnsigned::Bit(int64_t index) const {
  if (index < 0 || static_cast<size_t>(index / 32) >= limbs_.size()) return false;
  return ((limbs_[static_cast<size_t>(index / 32)] >> (index % 32)) & 1) != 0;
}

bool BigUnsigned::AnyBitBelow(int64_t index) const {
  if (index <= 0) return false;
  size_t whole = std::min(static_cast<size_t>(index / 32), limbs_.size());
  for (size_t i = 0; i < whole; ++i) {
    if (limbs_[i] != 0) return true;
  }
  if (whole == limbs_.size()) return false;
  // Index 41 checks limb 0 whole, then bits 32 to 40 with the mask 0x1FF; for a multiple of 32 the
  // mask is 0.
  uint32_t mask = (uint32_t{1} << (index % 32)) - 1;
  return (limbs_[whole] & mask) != 0;
}

uint64_t BigUnsigned::Bits64(int64_t from) const {
  size_t limb = static_cast<size_t>(from / 32);
  int shift = static_cast<int>(from % 32);
  uint64_t low = 0;  // the limbs from `limb` on, up to 96 bits
  uint64_t high = 0;
  if (limb < limbs_.size()) low = limbs_[limb];
  if (limb + 1 < limbs_.size()) low |= uint64_t{limbs_[limb + 1]} << 32;
  if (limb + 2 < limbs_.size()) high = limbs_[limb + 2];
  // Shift 0 is handled apart because shifting a 64-bit value by 64 is undefined. With shift 8, 56
  // bits come from `low` and the top 8 from `high`.
  return shift == 0 ? low : (low >> shift) | (high << (64 - shift));
}

void BigUnsigned::MultiplyAdd(uint32_t factor, uint32_t addend) {
  uint64_t carry = addend;
  for (uint32_t& limb : limbs_) {
    // This cannot overflow: (2^32 - 1)^2 + (2^32 - 1) is below 2^64, and the carry stays below
    // 2^32.
    uint64_t product = uint64_t{limb} * factor + carry;
    limb = static_cast<uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<uint32_t>(carry));
}

void BigUnsigned::MultiplyByPow5(int64_t exponent) {
  constexpr uint32_t kFiveTo13 = 1220703125;  // the largest power of 5 in a limb
  // Exponent 27 takes two rounds here and leaves 5^1 for `rest`, which is at most 5^12 and so fits
  // a limb.
  for (; exponent >= 13; exponent -= 13) MultiplyAdd(kFiveTo13, 0);
  uint32_t rest = 1;
  for (; exponent > 0; --exponent) rest *= 5;
  MultiplyAdd(rest, 0);
}

void BigUnsigned::ShiftLeft(int64_t bits) {
  // Zero must return here, or the insertion below would give it zero limbs.
  if (limbs_.empty() || bits == 0) return;
  int shift = static_cast<int>(bits % 32);
  if (shift != 0) {
    uint32_t carry = 0;
    for (uint32_t& limb : limbs_) {
      uint32_t next = limb >> (32 - shift);
      limb = (limb << shift) | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  limbs_.insert(limbs_.begin(), static_cast<size_t>(bits / 32), 0);
}

// Long division with 32-bit digits, each quotient digit estimated from the
// top digits and corrected (Knuth's algorithm D).
BigUnsigned BigUnsigned::Divide(const BigUnsigned& dividend, const BigUnsigned& divisor,
                                bool& inexact) {
  const std::vector<uint32_t>& u = dividend.limbs_;
  const std::vector<uint32_t>& v = divisor.limbs_;
  size_t m = u.size();
  size_t n = v.size();
  BigUnsigned quotient;
  if (m < n) {
    inexact = m != 0;
    return quotient;
  }
  std::vector<uint32_t>& q = quotient.limbs_;
  q.assign(m - n + 1, 0);
  // The general loop reads the divisor's second digit, so a single digit needs its own path. The
  // remainder stays below v[0], which keeps each quotient digit within 32 bits.
  if (n == 1) {
    uint64_t remainder = 0;
    for (size_t j = m; j-- > 0;) {
      uint64_t current = (remainder << 32) | u[j];
      q[j] = static_cast<uint32_t>(current / v[0]);
      remainder = current % v[0];
    }
    inexact = remainder != 0;
    quotient.Trim();
    return quotient;
  }
  // Shift both so that the divisor's top digit has its high bit set: an
  // estimate from the top digits is then at most two too large, and the test
  // with the second digit leaves at most one to take back after subtracting.
  int shift = std::countl_zero(v[n - 1]);
  auto normalize = [shift](const std::vector<uint32_t>& in, std::vector<uint32_t>& out) {
    for (size_t i = 0; i < in.size(); ++i) {
      uint64_t wide = uint64_t{in[i]} << shift;
      out[i] |= static_cast<uint32_t>(wide);
      if (i + 1 < out.size()) out[i + 1] |= static_cast<uint32_t>(wide >> 32);
    }
  };
  std::vector<uint32_t> vn(n, 0);
  // The extra digit takes the bits shifted out of the top and gives the first round its un[j + n].
  std::vector<uint32_t> un(m + 1, 0);
  normalize(v, vn);
  normalize(u, un);
  constexpr uint64_t kBase = uint64_t{1} << 32;
  for (size_t j = m - n + 1; j-- > 0;) {
    uint64_t top = (uint64_t{un[j + n]} << 32) | un[j + n - 1];
    uint64_t qhat = top / vn[n - 1];
    uint64_t rhat = top % vn[n - 1];
    while (qhat >= kBase || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
      --qhat;
      rhat += vn[n - 1];
      // From here on rhat << 32 would no longer fit 64 bits, and the test could not succeed any
      // more.
      if (rhat >= kBase) break;
    }
    uint64_t carry = 0;
    uint64_t borrow = 0;
    for (size_t i = 0; i < n; ++i) {
      uint64_t product = qhat * vn[i] + carry;
      carry = product >> 32;
      uint64_t difference = uint64_t{un[i + j]} - static_cast<uint32_t>(product) - borrow;
      un[i + j] = static_cast<uint32_t>(difference);
      // A negative difference wraps around and sets bit 63: 0 - 1 stores 0xFFFFFFFF and borrows 1.
      borrow = difference >> 63;
    }
    uint64_t difference = uint64_t{un[j + n]} - carry - borrow;
    un[j + n] = static_cast<uint32_t>(difference);
    if ((difference >> 63) != 0) {
      // The estimate was one too large: add the divisor back once.
      --qhat;
      uint64_t sum = 0;
      for (size_t i = 0; i < n; ++i) {
        sum = uint64_t{un[i + j]} + vn[i] + (sum >> 32);
        un[i + j] = static_cast<uint32_t>(sum);
      }
      un[j + n] += static_cast<uint32_t>(sum >> 32);
    }
    q[j] = static_cast<uint32_t>(qhat);
  }
  // The remainder is left in the low n digits, still shifted, which does not matter for telling
  // whether it is zero.
  inexact = std::any_of(un.begin(), un.begin() + static_cast<ptrdiff_t>(n),
                        [](uint32_t limb) { return limb != 0; });
  quotient.Trim();
  return quotient;
}

void BigUnsigned::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

}  // namespace navro
