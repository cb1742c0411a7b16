// A bounds-checked cursor over the bytes of a binary form stream: the
// primitive fields that the form stream's records are made of.
// Byte layout: doc/binary_form.md.
#ifndef FORMCONV_FORM_STREAM_READER_H_
#define FORMCONV_FORM_STREAM_READER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace navro {

class FormStreamReader {
 public:
  // `bytes` must outlive the reader and every view it hands out.
  explicit FormStreamReader(std::string_view bytes)
      : next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  // The bytes not yet read.
  size_t remaining() const { return static_cast<size_t>(end_ - next_); }

  // Checks the "TPF0" signature. Throws EReadError "Stream read error" when
  // fewer than four bytes remain, "Invalid stream format" when they differ.
  void ReadSignature();

  // Each read throws EReadError "Stream read error" when the stream ends
  // before the field does; lengths are checked before anything is taken.
  uint8_t ReadByte() {
    Need(1);
    return static_cast<uint8_t>(*next_++);
  }
  uint8_t PeekByte() const {
    Need(1);
    return static_cast<uint8_t>(*next_);
  }
  int8_t ReadInt8() { return static_cast<int8_t>(ReadByte()); }
  int16_t ReadInt16() { return static_cast<int16_t>(ReadLittleEndian(2)); }
  int32_t ReadInt32() { return static_cast<int32_t>(ReadLittleEndian(4)); }
  uint32_t ReadUInt32() { return ReadLittleEndian(4); }
  int64_t ReadInt64() {
    uint64_t low = ReadLittleEndian(4);
    return static_cast<int64_t>(low | uint64_t{ReadLittleEndian(4)} << 32);
  }
  // The next `count` bytes, in place.
  std::string_view ReadBytes(size_t count) {
    Need(count);
    std::string_view bytes(next_, count);
    next_ += count;
    return bytes;
  }
  // A length byte and that many bytes.
  std::string_view ReadCountedString() { return ReadBytes(ReadByte()); }
  // A four-byte length and that many bytes (binary data).
  std::string_view ReadLongBytes() { return ReadBytes(ReadLittleEndian(4)); }
  // A four-byte count of UTF-16 units and twice that many bytes (wide
  // strings); the count is checked against what remains before it is doubled.
  std::string_view ReadWideBytes() {
    uint32_t units = ReadLittleEndian(4);
    if (units > static_cast<size_t>(end_ - next_) / 2) ThrowTruncated();
    return ReadBytes(size_t{units} * 2);
  }
  void CopyBytes(void* out, size_t count) { std::memcpy(out, ReadBytes(count).data(), count); }

 private:
  void Need(size_t count) const {
    if (count > static_cast<size_t>(end_ - next_)) ThrowTruncated();
  }
  uint32_t ReadLittleEndian(size_t size) {
    Need(size);
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) value |= uint32_t{static_cast<uint8_t>(next_[i])} << (8 * i);
    next_ += size;
    return value;
  }
  [[noreturn]] static void ThrowTruncated();

  const char* next_;
  const char* end_;
};

}  // namespace navro

#endif  // FORMCONV_FORM_STREAM_READER_H_
