// The 80-bit extended floating-point values of the form stream and their
// number text: exact conversion both ways, independent of the compiler's
// own long double.
#ifndef FORMCONV_EXTENDED_NUMBER_H_
#define FORMCONV_EXTENDED_NUMBER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace navro {

// Number text of an 80-bit extended value given as its 10 little-endian bytes
// (bytes 0..7 the 64-bit significand with explicit leading bit, bytes 8..9 the
// sign bit and the 15-bit exponent, bias 16383): the exact value cut to 15
// significant digits, the digit beyond deciding the rounding, in fixed
// notation for decimal exponents from -3 to 15 and in scientific notation
// otherwise or when a whole number would leave the 32-bit integer range.
// Throws EReadError "Unsupported floating point value" for an infinity or NaN
// (exponent bits all ones). Denormals and unnormals are taken by their value.
std::string ExtendedToText(const uint8_t (&bytes)[10]);

// The 80-bit extended value equal to the IEEE single (binary32) or double
// (binary64) whose bits are given, written to `bytes` in the layout above.
// Every such value has an exact extended form, denormals included; an
// infinity or NaN stays one (exponent bits all ones), so that ExtendedToText
// refuses it as it refuses the extended ones.
void SingleToExtended(uint32_t bits, uint8_t (&bytes)[10]);
void DoubleToExtended(uint64_t bits, uint8_t (&bytes)[10]);

// Reads decimal text ("." as decimal point, optional exponent after E or e
// with optional sign, optional leading "-" or "+", at least one digit before
// the exponent) into the nearest 80-bit extended value, ties to even, written
// to `bytes` in the same layout. Returns false, leaving `bytes` unspecified,
// when the text is no valid number or its value is too large for the type; a
// value too small becomes a denormal or zero (with the sign kept).
bool TextToExtended(std::string_view text, uint8_t (&bytes)[10]);

}  // namespace navro

#endif  // FORMCONV_EXTENDED_NUMBER_H_
