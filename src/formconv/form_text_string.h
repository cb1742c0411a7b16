// The value of a string in form text: its quoted pieces and #code pieces,
// joined, and the tag it is stored with. A value stays a string of bytes
// until a code of 128 or more is written as #n; from then on it is wide, a
// string of UTF-16 units. A value of bytes only (Delphi 1's strings) never
// widens: #n is the byte n modulo 256, and the value is cut to 255 bytes.
#ifndef FORMCONV_FORM_TEXT_STRING_H_
#define FORMCONV_FORM_TEXT_STRING_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formconv/form_format.h"

namespace navro {

class TextStringValue {
 public:
  explicit TextStringValue(bool bytes_only = false)
      : bytes_only_(bytes_only), limit_(bytes_only ? kMaxCountedLength : std::string::npos) {}

  void Clear() {
    bytes_.clear();
    wide_ = false;
  }

  // Bytes that stood between apostrophes. In a wide value the bytes 128 to
  // 255 are taken as Windows-1252 characters.
  void AppendQuoted(const char* bytes, size_t count) {
    if (wide_) {
      AppendQuotedWide(bytes, count);
    } else {
      bytes_.append(bytes, std::min(count, limit_ - bytes_.size()));
    }
  }
  // The character a #n piece stands for, n modulo 65536. A code of 128 or
  // more makes the value wide, unless it holds bytes only.
  void AppendCode(uint16_t code) {
    if (!wide_ && (code < 0x80 || bytes_only_)) {
      if (bytes_.size() < limit_) bytes_.push_back(static_cast<char>(code));
    } else {
      AppendUnit(code);
    }
  }

  bool wide() const { return wide_; }
  // The bytes of a plain value; the UTF-16 units of a wide one, two bytes
  // each, low byte first.
  std::string_view bytes() const { return bytes_; }

  // Appends the tag and payload the value is stored with: a plain value as
  // tag 6 up to 255 bytes (the empty string too), else 12 with a four-byte
  // count; a wide value as tag 20 (UTF-8, a four-byte count of bytes) when its
  // UTF-8 form is shorter than its UTF-16 form, else as 18 (a four-byte count
  // of units). A value with a surrogate that has no partner has no UTF-8 form
  // and is always 18, so that it is kept as written.
  void WriteTo(std::string& out) const;

 private:
  void AppendUnit(uint16_t unit);
  void AppendQuotedWide(const char* bytes, size_t count);
  // Turns the plain bytes into UTF-16 units.
  void Widen();

  std::string bytes_;
  bool wide_ = false;
  bool bytes_only_;
  size_t limit_;  // of a value of bytes
};

}  // namespace navro

#endif  // FORMCONV_FORM_TEXT_STRING_H_
