/*
 * Checks a resource file field by field and returns its one resource, or nothing at the first
 * mismatch. The first byte picks the reader: 0xFF means the 16-bit layout, anything else is tried
 * as 32-bit. Both readers take numbers through one little-endian helper and require the file to
 * end exactly where its sizes say.
 */
#include "testing/resource_files.h"

#include <cstdint>

#include "testing/test_util.h"

namespace navro::testing {

namespace {

// Does no bounds check of its own, so callers compare sizes first. The cast to uint8_t keeps bytes
// from 0x80 up from being sign-extended.
uint32_t Little(const std::string& s, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(s[at + i]);
  return value;
}

std::optional<OneResource> Read16(const std::string& file) {
  if (file.size() < 10 || Little(file, 0, 3) != 0x000AFF) return std::nullopt;
  size_t end = file.find('\0', 3);
  if (end == std::string::npos || end + 7 > file.size()) return std::nullopt;
  if (Little(file, end + 1, 2) != 0x1030) return std::nullopt;
  // The 7 bytes from `end` are the name's zero, a 2-byte field and this 4-byte size.
  uint32_t size = Little(file, end + 3, 4);
  if (file.size() - (end + 7) != size) return std::nullopt;
  return OneResource{false, file.substr(3, end - 3), file.substr(end + 7)};
}

std::optional<OneResource> Read32(const std::string& file) {
  static const std::string kEmptyEntry =
      std::string("\0\0\0\0\x20\0\0\0\xFF\xFF\0\0\xFF\xFF\0\0", 16) + std::string(16, '\0');
  if (file.compare(0, 32, kEmptyEntry) != 0 || file.size() < 32 + 24) return std::nullopt;
  size_t entry = 32;
  uint32_t data_size = Little(file, entry, 4), header_size = Little(file, entry + 4, 4);
  if (Little(file, entry + 8, 4) != 0x000AFFFF || header_size % 4 != 0) return std::nullopt;
  if (file.size() < entry + header_size) return std::nullopt;
  std::string name;
  size_t at = entry + 12;
  for (; at + 2 <= entry + header_size && Little(file, at, 2) != 0; at += 2) {
    AppendUtf8(name, static_cast<uint32_t>(Little(file, at, 2)));
  }
  at += 2;
  // Rounds up to a multiple of 4: a two-letter name starts at 44, its zero ends at 50, and the
  // tail starts at 52.
  at = (at + 3) / 4 * 4;
  // The tail: data version, memory flags, language, version, characteristics.
  if (at + 16 != entry + header_size || Little(file, at, 4) != 0 ||
      Little(file, at + 4, 4) != 0x1030 || Little(file, at + 8, 4) != 0 ||
      Little(file, at + 12, 4) != 0) {
    return std::nullopt;
  }
  size_t data = entry + header_size, padded = (data_size + 3) / 4 * 4;
  if (file.size() != data + padded) return std::nullopt;
  // The file ends with the padding, so this search covers only the padding bytes.
  if (file.find_first_not_of('\0', data + data_size) != std::string::npos) return std::nullopt;
  return OneResource{true, name, file.substr(data, data_size)};
}

}  // namespace

std::optional<OneResource> ReadOneResource(const std::string& file) {
  if (!file.empty() && file[0] == '\xFF') return Read16(file);
  return Read32(file);
}

}  // namespace navro::testing
