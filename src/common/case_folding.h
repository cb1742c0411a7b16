// Upper-casing as the program's key matching knows it: only the letters a to z
// change; every other character, those above code 127 included, stays.
#ifndef COMMON_CASE_FOLDING_H_
#define COMMON_CASE_FOLDING_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace navro {

inline char UpCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string UpperCase(std::string_view s);

// True when `a` and `b` have the same length and agree after upper-casing.
// Inline: the scans of a unit compare most identifiers they stop at.
inline bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpCase(a[i]) != UpCase(b[i])) return false;
  }
  return true;
}

// Position from 0 of the first occurrence of `key` in `s` at or after `from`,
// comparing upper-cased characters, or npos. An empty key never occurs.
size_t FindIgnoringCase(std::string_view s, std::string_view key, size_t from = 0);

}  // namespace navro

#endif  // COMMON_CASE_FOLDING_H_
