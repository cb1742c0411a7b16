// The program's two options, --help and --version: they print a text to
// standard output and convert nothing. Any other first argument is a file name.
#ifndef DRIVER_PROGRAM_OPTIONS_H_
#define DRIVER_PROGRAM_OPTIONS_H_

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace navro {

// The text that --help prints: the usage line, a short description, the exit
// codes and an example.
extern const char kUsageText[];

// When the first argument is exactly "--help" or "--version", writes the usage
// text or the version line ("Navro V2.02") to `out` and returns the exit code:
// 0, or 1 when the text could not be written. Returns nothing for any other
// arguments, which then name the files of a conversion.
std::optional<int> RunProgramOption(const std::vector<std::string>& args, std::ostream& out);

}  // namespace navro

#endif  // DRIVER_PROGRAM_OPTIONS_H_
