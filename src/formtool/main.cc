/*
 * Parses the arguments first, so a bad command line ends with exit code 1 before the standard
 * streams are set up; otherwise the result of RunFormTool is the exit code.
 */
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "formtool/form_tool.h"
#include "formtool/form_tool_options.h"
#include "platform/standard_stream.h"

int main(int argc, char** argv) {
  // With argc 0, skipping a program name would put the start behind the end.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  std::optional<navro::FormToolOptions> options = navro::ParseFormToolArguments(args, &error);
  if (!options) {
    std::cerr << "navro-form: " << error << "\nTry 'navro-form --help'.\n";
    return 1;
  }
  navro::os::IgnoreBrokenPipes();
  navro::StandardStream input(navro::StandardStream::kInput);
  navro::StandardStream output(navro::StandardStream::kOutput);
  navro::FormToolStreams streams{input, output, output.IsTerminal(), std::cerr};
  return navro::RunFormTool(*options, streams);
}
