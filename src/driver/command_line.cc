/*
 * Cuts the line at its first NUL, then walks it once, skipping separators and collecting the runs
 * between them.
 */
#include "driver/command_line.h"

#include "common/short_string.h"

namespace navro {

std::vector<std::string> SplitCommandLine(std::string_view line) {
  size_t nul = line.find('\0');
  if (nul != std::string_view::npos) line = line.substr(0, nul);
  std::vector<std::string> args;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && static_cast<unsigned char>(line[i]) <= 32) ++i;
    size_t start = i;
    while (i < line.size() && static_cast<unsigned char>(line[i]) > 32) ++i;
    // Separators at the end of the line leave an empty run, which is no argument.
    if (i > start) args.push_back(Cap(line.substr(start, i - start)));
  }
  return args;
}

}  // namespace navro
