// The program's arguments and its own file name, as the system provides them.
// One implementation per system (program_arguments_posix.cc, ...).
#ifndef DRIVER_PROGRAM_ARGUMENTS_H_
#define DRIVER_PROGRAM_ARGUMENTS_H_

#include <string>
#include <vector>

namespace navro {

// The arguments after the program's own name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The program's file name without its directory.
std::string ProgramModuleName(int argc, char** argv);

}  // namespace navro

#endif  // DRIVER_PROGRAM_ARGUMENTS_H_
