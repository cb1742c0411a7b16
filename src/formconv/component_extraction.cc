#include "formconv/component_extraction.h"

namespace navro {

void ConvertForm(JobFields&) {}

std::string TrimBlanks(std::string_view s) {
  size_t i = 0, j = s.size();
  while (i < j && static_cast<unsigned char>(s[i]) <= 32) ++i;
  while (j > i && static_cast<unsigned char>(s[j - 1]) <= 32) --j;
  return std::string(s.substr(i, j - i));
}

}  // namespace navro
