// On Windows the program receives one command line. The program's own name is
// skipped as the system skips it; the rest is split by the program's own rule
// (blanks and control characters separate, no quoting), not by the runtime's.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string_view>

#include "driver/command_line.h"
#include "driver/program_arguments.h"
#include "platform/file_system.h"

namespace navro {

namespace {

// The command line after the program's name. The name ends at the first blank
// or tab outside double quotes, so a quoted name may hold blanks.
std::string_view ArgumentText(std::string_view line) {
  bool in_quotes = false;
  size_t i = 0;
  for (; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      in_quotes = !in_quotes;
    } else if (!in_quotes && (c == ' ' || c == '\t')) {
      break;
    }
  }
  return line.substr(i);
}

}  // namespace

std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/) {
  const char* line = ::GetCommandLineA();
  return SplitCommandLine(ArgumentText(line != nullptr ? line : ""));
}

std::string ProgramModuleName(int /*argc*/, char** /*argv*/) {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    DWORD n = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return "navro.exe";
    if (n < path.size()) {
      path.resize(n);
      return ExtractFileName(path);
    }
    path.resize(path.size() * 2);  // the name was cut; try a larger buffer
  }
}

}  // namespace navro
