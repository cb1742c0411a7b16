// Number tokens of form text read into the values of the form stream:
// integers up to 64 bits, and the typed numbers of the later versions
// (single, currency, date), which carry their type as a letter behind the
// digits. Plain floating-point numbers are the 80-bit extended values of
// extended_number.h.
#ifndef FORMCONV_FORM_TEXT_NUMBERS_H_
#define FORMCONV_FORM_TEXT_NUMBERS_H_

#include <cstdint>
#include <string_view>

namespace navro {

// Reads an integer token: decimal from -2^63 to 2^63-1, or "$" and one to
// eight hexadecimal digits taken as a 32-bit two's-complement pattern (so
// $FFFFFFFF is -1). False when the text is no such integer.
bool ParseInteger(std::string_view text, int64_t& value);

// The number text accepted is that of TextToExtended (without the type
// letter). Each returns false when the text is no valid number or its value
// is too large for the type; a value too small for it becomes zero or a
// denormal, with its sign.

// The IEEE single nearest to the decimal value (ties to even), rounded from
// the decimal digits directly, never through a wider type.
bool TextToSingle(std::string_view text, float& value);
// The IEEE double nearest to the decimal value (ties to even).
bool TextToDouble(std::string_view text, double& value);
// The decimal value rounded to an integer, ties to even (the text of a
// currency value is the value times 10000). Digits without a fraction are
// taken exactly over the whole 64-bit range.
bool TextToCurrency(std::string_view text, int64_t& value);

}  // namespace navro

#endif  // FORMCONV_FORM_TEXT_NUMBERS_H_
