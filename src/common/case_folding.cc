#include "common/case_folding.h"

#include <cstring>

namespace navro {

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpCase(c);
  return out;
}

size_t FindIgnoringCase(std::string_view s, std::string_view key, size_t from) {
  if (key.empty() || key.size() > s.size()) return std::string_view::npos;
  // Candidates are found by one character of the key with memchr, in both
  // letter cases: most lines hold none, and the rename and the name tests
  // look at every line of a unit. The character is the key's last that is
  // neither a letter nor a blank (one memchr finds it, and such bytes are
  // rarer in code than most letters), else its first that is no blank, as
  // blanks stand in front of nearly every line's text.
  auto letter_or_blank = [](char c) {
    char upper = UpCase(c);
    return c == ' ' || (upper >= 'A' && upper <= 'Z');
  };
  size_t anchor = key.size();
  while (anchor > 0 && letter_or_blank(key[anchor - 1])) --anchor;
  if (anchor > 0) {
    --anchor;
  } else {
    anchor = key.find_first_not_of(' ');
    if (anchor == std::string_view::npos) anchor = 0;
  }
  const char upper = UpCase(key[anchor]);
  const char lower = upper >= 'A' && upper <= 'Z' ? static_cast<char>(upper + 32) : upper;
  const char* data = s.data();
  const size_t last_start = s.size() - key.size();
  for (size_t i = from; i <= last_start;) {
    const char* begin = data + i + anchor;
    size_t span = last_start - i + 1;
    const char* hit = static_cast<const char*>(std::memchr(begin, upper, span));
    if (lower != upper) {
      size_t before = hit ? static_cast<size_t>(hit - begin) : span;
      const char* other = static_cast<const char*>(std::memchr(begin, lower, before));
      if (other) hit = other;
    }
    if (!hit) return std::string_view::npos;
    i = static_cast<size_t>(hit - data) - anchor;
    size_t j = 0;
    while (j < key.size() && UpCase(data[i + j]) == UpCase(key[j])) ++j;
    if (j == key.size()) return i;
    ++i;
  }
  return std::string_view::npos;
}

}  // namespace navro
