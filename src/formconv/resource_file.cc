/*
 * Reads and writes the 16-bit resource header that stands before a form stream. Reading checks the
 * type bytes and turns the name's length into the offset of the data. Writing takes the name from
 * the stream's own root object, so the caller supplies none, then sends out the header and the
 * pieces in order. Both forms of WriteResource end in the piecewise one and give the same bytes.
 */
#include "formconv/resource_file.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/case_folding.h"
#include "formconv/form_format.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

namespace navro {

size_t ReadResourceHeader(std::string_view data) {
  std::string_view header = data.substr(0, std::min(data.size(), kResourceHeaderScan));
  // A header too short to hold the type is as wrong as one with another type.
  if (header.size() < 3 || static_cast<uint8_t>(header[0]) != kResourceTypeByNumber ||
      static_cast<uint8_t>(header[1]) != (kResourceTypeRcData & 0xFF) ||
      static_cast<uint8_t>(header[2]) != (kResourceTypeRcData >> 8)) {
    throw EInvalidImage("Invalid stream format");
  }
  std::string_view name = header.substr(3, kMaxResourceNameScan);
  // Without a zero byte, find gives npos and the minimum falls back to the scanned length: 80
  // letters and no end count as 76, giving offset 86.
  size_t name_length = std::min(name.find('\0'), name.size());
  return name_length + kResourceHeaderFixedSize;
}

namespace {

// Where the root object's class name stands: behind the signature, and
// behind the root's flag byte and child position when it has them.
size_t RootClassOffset(std::string_view form_stream) {
  size_t offset = kFormSignature.size();
  if (offset >= form_stream.size()) return offset;
  auto flags = static_cast<uint8_t>(form_stream[offset]);
  if ((flags & 0xF0) != kFilerFlagMarker) return offset;
  ++offset;
  if ((flags & kFlagChildPosition) != 0 && offset < form_stream.size()) {
    // Each case skips the tag byte and its integer: after the flag byte at 4, a 16-bit position
    // moves the offset from 5 to 8.
    switch (static_cast<uint8_t>(form_stream[offset])) {
      case kTagInt8:
        return offset + 2;
      case kTagInt16:
        return offset + 3;
      case kTagInt32:
        return offset + 5;
      case kTagInt64:
        return offset + 9;
      default:
        return offset + 1;
    }
  }
  return offset;
}

}  // namespace

std::string ResourceName(std::string_view form_stream) {
  std::string_view class_name;
  size_t class_offset = RootClassOffset(form_stream);
  // The offset can lie past the end of a truncated stream, where substr would throw; this test
  // also guarantees the length byte.
  if (form_stream.size() > class_offset) {
    size_t length = static_cast<uint8_t>(form_stream[class_offset]);
    class_name = form_stream.substr(class_offset + 1, std::min(length, kMaxNameLength));
  }
  return UpperCase(class_name);
}

void WriteResource(Stream& target, std::string_view form_stream) {
  WriteResource(target, std::span<const std::string_view>(&form_stream, 1));
}

void WriteResource(Stream& target, std::span<const std::string_view> pieces) {
  // Only the first piece is searched, so a root header split across pieces would give a wrong or
  // empty name.
  std::string name = ResourceName(pieces.empty() ? std::string_view() : pieces.front());
  std::string header;
  header.reserve(kResourceHeaderFixedSize + name.size());
  header.push_back(static_cast<char>(kResourceTypeByNumber));
  header.push_back(static_cast<char>(kResourceTypeRcData & 0xFF));
  header.push_back(static_cast<char>(kResourceTypeRcData >> 8));
  header.append(name);
  header.push_back('\0');
  header.push_back(static_cast<char>(kResourceMemoryFlags & 0xFF));
  header.push_back(static_cast<char>(kResourceMemoryFlags >> 8));
  // The size precedes the data, so all pieces are summed before anything is written.
  uint32_t size = static_cast<uint32_t>(PiecesSize(pieces));
  for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<char>(size >> shift));
  target.Write(header);
  for (std::string_view piece : pieces) target.Write(piece.data(), piece.size());
}

size_t PiecesSize(std::span<const std::string_view> pieces) {
  size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  return size;
}

}  // namespace navro
