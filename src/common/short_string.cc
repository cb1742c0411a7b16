/*
 * Cuts and searches texts, bringing positions and lengths into range first, so that requests
 * beyond the text give short or empty results.
 */
#include "common/short_string.h"

namespace navro {

std::string Cap(std::string_view s, size_t capacity) {
  return std::string(s.substr(0, std::min(s.size(), capacity)));
}

std::string Copy(std::string_view s, long long pos, long long count) {
  if (pos < 1) pos = 1;
  if (count <= 0 || pos > static_cast<long long>(s.size())) return {};
  // substr stops at the end by itself: for abcdef, position 5 and count 100 give ef.
  return std::string(s.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(count)));
}

size_t Pos(std::string_view part, std::string_view s) {
  if (part.empty()) return 0;
  size_t at = s.find(part);
  return at == std::string_view::npos ? 0 : at + 1;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

}  // namespace navro
