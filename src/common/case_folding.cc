#include "common/case_folding.h"

namespace navro {

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpCase(c);
  return out;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpCase(a[i]) != UpCase(b[i])) return false;
  }
  return true;
}

size_t FindIgnoringCase(std::string_view s, std::string_view key, size_t from) {
  if (key.empty() || key.size() > s.size()) return std::string_view::npos;
  char first = UpCase(key[0]);
  for (size_t i = from; i + key.size() <= s.size(); ++i) {
    if (UpCase(s[i]) != first) continue;
    size_t j = 1;
    while (j < key.size() && UpCase(s[i + j]) == UpCase(key[j])) ++j;
    if (j == key.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace navro
