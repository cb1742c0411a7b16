// Unsigned integers of any size, with just the operations that the exact
// conversions between extended numbers and decimal text need.
#ifndef FORMCONV_BIG_UNSIGNED_H_
#define FORMCONV_BIG_UNSIGNED_H_

#include <cstdint>
#include <vector>

namespace navro {

// Little-endian 32-bit limbs, no zero limb on top (zero has no limbs).
class BigUnsigned {
 public:
  explicit BigUnsigned(uint64_t value = 0);
  explicit BigUnsigned(std::vector<uint32_t> limbs);  // little-endian

  const std::vector<uint32_t>& limbs() const { return limbs_; }
  int64_t BitLength() const;
  // The bit at `index`; false outside the number.
  bool Bit(int64_t index) const;
  // True when a bit below position `index` is set.
  bool AnyBitBelow(int64_t index) const;
  // The 64 bits from position `from` (not negative) upward.
  uint64_t Bits64(int64_t from) const;

  // *this = *this * factor + addend.
  void MultiplyAdd(uint32_t factor, uint32_t addend);
  void MultiplyByPow5(int64_t exponent);
  void ShiftLeft(int64_t bits);

  // The quotient dividend / divisor (divisor not zero); `inexact` tells
  // whether a remainder was left.
  static BigUnsigned Divide(const BigUnsigned& dividend, const BigUnsigned& divisor, bool& inexact);

 private:
  void Trim();

  std::vector<uint32_t> limbs_;
};

}  // namespace navro

#endif  // FORMCONV_BIG_UNSIGNED_H_
