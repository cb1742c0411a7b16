// Splitting of a raw command line into arguments, for systems that hand the
// program one line: blanks and control characters separate arguments, there
// is no quoting, and the line ends at its first NUL.
#ifndef DRIVER_COMMAND_LINE_H_
#define DRIVER_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

namespace navro {

// Every run of characters with codes 33 to 255, each cut to 255 characters.
std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace navro

#endif  // DRIVER_COMMAND_LINE_H_
