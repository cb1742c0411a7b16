#include "formconv/resource_file_32.h"

#include <cstdint>
#include <string>

#include "formconv/form_format.h"
#include "formconv/resource_file.h"
#include "formconv/windows_1252.h"
#include "platform/exceptions.h"
#include "platform/format.h"
#include "platform/stream.h"

namespace navro {

namespace {

// The empty entry that begins every 32-bit resource file: data size 0,
// header size 32, type and name the ordinal 0, every other field 0. A 16-bit
// reader meets a 0 where it wants 0xFF, and a 32-bit one knows the format.
constexpr unsigned char kEmptyEntry[32] = {
    0x00,
    0x00,
    0x00,
    0x00,  // data size
    0x20,
    0x00,
    0x00,
    0x00,  // header size
    0xFF,
    0xFF,
    0x00,
    0x00,  // type: ordinal 0
    0xFF,
    0xFF,
    0x00,
    0x00,  // name: ordinal 0
    // data version, memory flags, language, version, characteristics
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
};

// A type given by number: 0xFFFF, then the number.
constexpr uint16_t kOrdinalMarker = 0xFFFF;

void AppendLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

void PadToFour(std::string& out) { out.append((4 - out.size() % 4) % 4, '\0'); }

// The header of the form's entry: sizes, the type 10 by number, the name as
// text ending in a zero character, and the fields after the name.
std::string FormEntryHeader(uint32_t data_size, const std::u16string& name) {
  std::string header;
  AppendLittleEndian(header, data_size, 4);
  AppendLittleEndian(header, 0, 4);  // the header's size, set below
  AppendLittleEndian(header, kOrdinalMarker, 2);
  AppendLittleEndian(header, kResourceTypeRcData, 2);
  for (char16_t unit : name) AppendLittleEndian(header, unit, 2);
  AppendLittleEndian(header, 0, 2);
  PadToFour(header);
  AppendLittleEndian(header, 0, 4);  // data version
  AppendLittleEndian(header, kResourceMemoryFlags, 2);
  AppendLittleEndian(header, 0, 2);  // language: neutral
  AppendLittleEndian(header, 0, 4);  // version
  AppendLittleEndian(header, 0, 4);  // characteristics
  uint32_t size = static_cast<uint32_t>(header.size());
  for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<char>(size >> (8 * i));
  return header;
}

uint32_t LittleEndianAt(std::string_view data, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value |= static_cast<uint32_t>(static_cast<uint8_t>(data[at + i])) << (8 * i);
  return value;
}

// An entry's header: the two sizes, the type and the name (an ordinal is
// four bytes, a text at least two), then the 16 bytes of the fields after
// the name.
constexpr uint32_t kMinEntryHeader = 8 + 4 + 2 + 16;

[[noreturn]] void ThrowDamaged(size_t entry, std::string_view what) {
  throw EReadError(Format("Damaged 32-bit resource file: the entry at offset %d %s",
                          {static_cast<long long>(entry), what}));
}

}  // namespace

bool IsResourceFile32(std::string_view data) {
  return data.size() >= 16 &&
         data.substr(0, 16) == std::string_view(reinterpret_cast<const char*>(kEmptyEntry), 16);
}

std::string_view FormStreamOfResource32(std::string_view file) {
  for (size_t entry = 0; entry < file.size(); entry = (entry + 3) / 4 * 4) {
    const size_t left = file.size() - entry;
    if (left < 8) ThrowDamaged(entry, "ends inside its header");
    const uint32_t data_size = LittleEndianAt(file, entry, 4);
    const uint32_t header_size = LittleEndianAt(file, entry + 4, 4);
    if (header_size < kMinEntryHeader) ThrowDamaged(entry, "has a header shorter than its fields");
    if (header_size > left || data_size > left - header_size) {
      ThrowDamaged(entry, "reaches past the end of the file");
    }
    std::string_view data = file.substr(entry + header_size, data_size);
    if (LittleEndianAt(file, entry + 8, 2) == kOrdinalMarker &&
        LittleEndianAt(file, entry + 10, 2) == kResourceTypeRcData &&
        data.starts_with(kFormSignature)) {
      return data;
    }
    entry += header_size + data_size;
  }
  throw EInvalidImage("No form resource in the 32-bit resource file");
}

void WriteResource32(Stream& target, std::string_view form_stream) {
  WriteResource32(target, std::span<const std::string_view>(&form_stream, 1));
}

void WriteResource32(Stream& target, std::span<const std::string_view> pieces) {
  std::u16string name;
  for (char c : ResourceName(pieces.empty() ? std::string_view() : pieces.front())) {
    name.push_back(Windows1252ToUtf16(static_cast<uint8_t>(c)));
  }
  size_t size = PiecesSize(pieces);
  std::string header(reinterpret_cast<const char*>(kEmptyEntry), sizeof(kEmptyEntry));
  header += FormEntryHeader(static_cast<uint32_t>(size), name);
  target.Write(header);
  for (std::string_view piece : pieces) target.Write(piece.data(), piece.size());
  static const char kZeros[4] = {};
  target.Write(kZeros, (4 - size % 4) % 4);
}

}  // namespace navro
