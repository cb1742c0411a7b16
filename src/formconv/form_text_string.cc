/*
 * Builds the value of a string piece by piece and serialises it in the smallest form that its
 * content allows. One buffer holds either plain bytes or UTF-16 units, and a flag tells which; the
 * first unit appended to a plain value converts what is already there, and only clearing the value
 * turns it back. Writing measures the UTF-8 length first, and that pass also proves the surrogates
 * paired, which the encoder relies on.
 */
#include "formconv/form_text_string.h"

#include <array>

#include "formconv/form_format.h"

namespace navro {
namespace {

// Windows-1252 characters 0x80 to 0x9F; the five codes the code page leaves
// undefined stand for the control characters of the same number, as the
// system's own conversion takes them. From 0xA0 on a byte is its character.
constexpr std::array<uint16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

uint16_t Windows1252Unit(uint8_t byte) {
  return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

bool IsHighSurrogate(uint16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(uint16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

uint16_t UnitAt(std::string_view units, size_t i) {
  // The casts to uint8_t stop a signed char of 0x80 or more from sign-extending over the high
  // byte.
  return static_cast<uint16_t>(static_cast<uint8_t>(units[2 * i]) |
                               static_cast<uint8_t>(units[2 * i + 1]) << 8);
}

void AppendCount(std::string& out, uint32_t count) {
  // Low byte first: 300 becomes 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(count >> shift));
}

// The UTF-8 length of the UTF-16 units, or 0 when a surrogate has no partner.
size_t Utf8Length(std::string_view units) {
  size_t count = units.size() / 2, length = 0;
  for (size_t i = 0; i < count; ++i) {
    uint16_t unit = UnitAt(units, i);
    if (unit < 0x80) {
      length += 1;
    } else if (unit < 0x800) {
      length += 2;
    } else if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(UnitAt(units, i + 1))) {
      // A pair takes four bytes for two units; the extra step keeps its low half from being
      // counted as unpaired.
      length += 4;
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      return 0;
    } else {
      length += 3;
    }
  }
  return length;
}

// Needs units for which Utf8Length gave a nonzero result: a high surrogate in last place would
// make the read of its partner run past the end.
void AppendUtf8(std::string& out, std::string_view units) {
  size_t count = units.size() / 2;
  for (size_t i = 0; i < count; ++i) {
    uint32_t code = UnitAt(units, i);
    if (IsHighSurrogate(static_cast<uint16_t>(code))) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (UnitAt(units, ++i) - 0xDC00);
    }
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | code >> 6));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | code >> 12));
      out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | code >> 18));
      out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
}

}  // namespace

void TextStringValue::Widen() {
  std::string plain;
  // The old bytes must leave the buffer, since the units are appended to it.
  plain.swap(bytes_);
  // Set before appending, or AppendUnit would enter Widen again.
  wide_ = true;
  bytes_.reserve(2 * plain.size() + 16);
  AppendQuotedWide(plain.data(), plain.size());
}

void TextStringValue::AppendUnit(uint16_t unit) {
  if (!wide_) Widen();
  bytes_.push_back(static_cast<char>(unit & 0xFF));
  bytes_.push_back(static_cast<char>(unit >> 8));
}

void TextStringValue::AppendQuotedWide(const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) AppendUnit(Windows1252Unit(static_cast<uint8_t>(bytes[i])));
}

void TextStringValue::WriteTo(std::string& out) const {
  if (!wide_) {
    if (bytes_.size() <= kMaxCountedLength) {
      out.push_back(static_cast<char>(kTagString));
      out.push_back(static_cast<char>(bytes_.size()));
    } else {
      out.push_back(static_cast<char>(kTagLongString));
      AppendCount(out, static_cast<uint32_t>(bytes_.size()));
    }
    out.append(bytes_);
    return;
  }
  size_t units = bytes_.size() / 2;
  size_t utf8_length = Utf8Length(bytes_);
  // A tie stays UTF-16: E9 alone needs two bytes either way, while "a" and E9 together need three
  // against four.
  if (utf8_length != 0 && utf8_length < 2 * units) {
    out.push_back(static_cast<char>(kTagUtf8String));
    AppendCount(out, static_cast<uint32_t>(utf8_length));
    AppendUtf8(out, bytes_);
  } else {
    out.push_back(static_cast<char>(kTagWideString));
    // Counts units, not bytes, unlike the UTF-8 branch.
    AppendCount(out, static_cast<uint32_t>(units));
    out.append(bytes_);
  }
}

}  // namespace navro
