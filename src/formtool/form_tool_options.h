// The command line of navro-form: the command, the form files and -o.
#ifndef FORMTOOL_FORM_TOOL_OPTIONS_H_
#define FORMTOOL_FORM_TOOL_OPTIONS_H_

#include <optional>
#include <string>
#include <vector>

namespace navro {

enum class FormToolCommand { kText, kBinary, kCheck, kHelp, kVersion };

struct FormToolOptions {
  FormToolCommand command = FormToolCommand::kHelp;
  // The form files in the order given; "-" is standard input.
  std::vector<std::string> inputs;
  // The argument of -o: a folder, or the output file of a single input.
  // Empty without -o: the output goes to standard output.
  std::string output;
};

// The text that --help prints.
extern const char kFormToolUsage[];

// Reads `args` (the arguments after the program's name): --help or --version
// alone, or a command (text, binary, check) followed by form files, with
// "-o PATH" anywhere among them and "--" ending the options. Returns nothing
// and sets `error` to a one-line reason when the arguments make no run:
// no command, an unknown command or option, -o without its argument or
// given twice, no form file, "-" named twice, several files to standard
// output, -o with check.
std::optional<FormToolOptions> ParseFormToolArguments(const std::vector<std::string>& args,
                                                      std::string* error);

}  // namespace navro

#endif  // FORMTOOL_FORM_TOOL_OPTIONS_H_
