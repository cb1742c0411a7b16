// Test helper: builds binary form streams and the resource around them byte
// by byte, independently of the program's own reader and writer, so that the
// tests can state the bytes they expect.
#ifndef FORMCONV_TEST_FORM_BUILDER_H_
#define FORMCONV_TEST_FORM_BUILDER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace navro::testing {

// Appends records to a form stream that starts with the signature. Calls
// mirror the stream's grammar: Object, then Property + a value per property,
// EndProperties, the children, EndObject.
class FormBuilder {
 public:
  enum Tag : uint8_t {
    kList = 1,
    kInt8,
    kInt16,
    kInt32,
    kExtended,
    kString,
    kIdent,
    kFalse,
    kTrue,
    kBinary,
    kSet
  };

  FormBuilder() : bytes_("TPF0") {}

  FormBuilder& Object(std::string_view class_name, std::string_view name = {}) {
    return Counted(class_name).Counted(name);
  }
  FormBuilder& EndProperties() { return Byte(0); }
  FormBuilder& EndObject() { return Byte(0); }
  FormBuilder& Property(std::string_view name) { return Counted(name); }

  // The narrowest of the three integer tags that holds `v`.
  FormBuilder& Int(int32_t v) {
    if (v >= -128 && v <= 127) return Int8(static_cast<int8_t>(v));
    if (v >= -32768 && v <= 32767) return Int16(static_cast<int16_t>(v));
    return Int32(v);
  }
  FormBuilder& Int8(int8_t v) { return Byte(kInt8).Le(static_cast<uint8_t>(v), 1); }
  FormBuilder& Int16(int16_t v) { return Byte(kInt16).Le(static_cast<uint16_t>(v), 2); }
  FormBuilder& Int32(int32_t v) { return Byte(kInt32).Le(static_cast<uint32_t>(v), 4); }
  // Ten bytes of an 80-bit extended value, little-endian.
  FormBuilder& Extended(std::string_view ten_bytes) {
    Byte(kExtended);
    bytes_.append(ten_bytes);
    return *this;
  }
  FormBuilder& String(std::string_view s) { return Byte(kString).Counted(s); }
  FormBuilder& Ident(std::string_view s) { return Byte(kIdent).Counted(s); }
  FormBuilder& Bool(bool b) { return Byte(b ? kTrue : kFalse); }
  FormBuilder& Binary(std::string_view data) {
    Byte(kBinary).Le(static_cast<uint32_t>(data.size()), 4);
    bytes_.append(data);
    return *this;
  }
  FormBuilder& BeginSet() { return Byte(kSet); }
  FormBuilder& Member(std::string_view name) { return Counted(name); }
  FormBuilder& EndSet() { return Byte(0); }
  FormBuilder& BeginList() { return Byte(kList); }
  FormBuilder& EndList() { return Byte(0); }

  FormBuilder& Byte(uint8_t b) {
    bytes_.push_back(static_cast<char>(b));
    return *this;
  }
  FormBuilder& Counted(std::string_view s) {
    Byte(static_cast<uint8_t>(s.size()));
    bytes_.append(s);
    return *this;
  }

  // The low `count` bytes of `v`, little-endian.
  FormBuilder& Le(uint32_t v, int count) {
    for (int i = 0; i < count; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }

  const std::string& Stream() const { return bytes_; }

 private:
  std::string bytes_;
};

// The resource file around `stream`: one resource of type 10 named after the
// root's class in capitals, memory flags 0x1030, the stream's length. A flag
// byte before the root's class, and the position integer it may announce,
// are not part of the name.
inline std::string ResourceOf(const std::string& stream) {
  std::string out("\xFF\x0A\x00", 3);
  size_t at = 4;
  if ((static_cast<uint8_t>(stream[at]) & 0xF0) == 0xF0) {
    const bool position = (stream[at] & 2) != 0;
    ++at;
    if (position) {
      const uint8_t tag = static_cast<uint8_t>(stream[at]);
      at += 1 + (tag == 2 ? 1 : tag == 3 ? 2 : tag == 4 ? 4 : 8);
    }
  }
  auto length = static_cast<uint8_t>(stream[at]);
  for (char c : stream.substr(at + 1, length)) {
    out.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c);
  }
  out.append("\x00\x30\x10", 3);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(stream.size() >> (8 * i)));
  out.append(stream);
  return out;
}

// The data of the first resource in a resource file's bytes, as long as its
// size field says; empty when the bytes hold no complete header.
inline std::string StreamOf(const std::string& resource) {
  size_t name_end = resource.size() < 3 ? std::string::npos : resource.find('\0', 3);
  if (name_end == std::string::npos || name_end + 7 > resource.size()) return {};
  uint32_t size = 0;
  for (int i = 3; i >= 0; --i) {
    size = (size << 8) | static_cast<uint8_t>(resource[name_end + 3 + static_cast<size_t>(i)]);
  }
  return resource.substr(name_end + 7, size);
}

}  // namespace navro::testing

#endif  // FORMCONV_TEST_FORM_BUILDER_H_
