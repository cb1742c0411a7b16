// On POSIX systems the arguments arrive split; they are taken as delivered.
#include "driver/program_arguments.h"
#include "platform/file_system.h"

namespace navro {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

std::string ProgramModuleName(int argc, char** argv) {
  return argc > 0 && argv[0] != nullptr ? ExtractFileName(argv[0]) : std::string("navro");
}

}  // namespace navro
