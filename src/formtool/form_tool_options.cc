/*
 * Reads the argument vector in one left-to-right pass, collecting inputs and the output path, and
 * then judges the combination as a whole. The command must come first, because the pass starts
 * behind it and takes later words as options or files. Nothing here touches the file system:
 * whether the -o path is a folder is left to the run. The usage text describes the same rules and
 * has to be kept in step with them.
 */
#include "formtool/form_tool_options.h"

namespace navro {

const char kFormToolUsage[] =
    "Usage: navro-form text FILE...   [-o DIR | -o OUT.txt]\n"
    "       navro-form binary FILE... [-o DIR | -o OUT.dfm]\n"
    "       navro-form check FILE...\n"
    "       navro-form --help | --version\n"
    "\n"
    "Converts Delphi form files between the binary form (a resource file holding\n"
    "the form stream) and form text, exactly as navro converts them. A FILE may\n"
    "be of either kind, told by its content; \"-\" reads standard input. A FILE\n"
    "may also be a 32-bit resource file such as navro writes: its first form\n"
    "resource (type 10, data beginning with TPF0) is read as a binary form file.\n"
    "\n"
    "  text    writes the form text; a file that is text already passes unchanged\n"
    "  binary  writes the binary form file (a 16-bit resource named after the\n"
    "          root class in capitals); a binary file passes unchanged, a\n"
    "          32-bit resource file gives the binary file of its form\n"
    "  check   reads each file and reports its kind, root object and number of\n"
    "          objects, or what is wrong with it\n"
    "\n"
    "Without -o the one FILE's conversion goes to standard output (binary output\n"
    "only when that is no terminal). With -o DIR, an existing folder, each FILE\n"
    "is written into DIR under its own base name with .txt or .dfm. A file is\n"
    "written under a temporary name and renamed into place when complete, so an\n"
    "existing file is replaced only by a whole conversion. When a FILE fails,\n"
    "the others are still converted and each failure is reported.\n"
    "\n"
    "Exit codes: 0 every FILE converted (or checked); 1 any failure.\n"
    "\n"
    "Examples: navro-form text unit1.dfm | less\n"
    "          navro-form binary unit1.txt -o unit1.dfm\n"
    "          git config diff.dfm.textconv \"navro-form text\"\n";

namespace {

// Matches exactly, case included, so "Text" is an unknown command.
std::optional<FormToolCommand> CommandNamed(const std::string& name) {
  if (name == "text") return FormToolCommand::kText;
  if (name == "binary") return FormToolCommand::kBinary;
  if (name == "check") return FormToolCommand::kCheck;
  return std::nullopt;
}

}  // namespace

std::optional<FormToolOptions> ParseFormToolArguments(const std::vector<std::string>& args,
                                                      std::string* error) {
  FormToolOptions options;
  // Recognised only as the sole argument: "text --help" ends as an unknown option, and "--help
  // a.dfm" as an unknown command.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "--version")) {
    options.command = args[0] == "--help" ? FormToolCommand::kHelp : FormToolCommand::kVersion;
    return options;
  }
  if (args.empty()) {
    *error = "no command given";
    return std::nullopt;
  }
  std::optional<FormToolCommand> command = CommandNamed(args[0]);
  if (!command) {
    *error = "unknown command '" + args[0] + "'";
    return std::nullopt;
  }
  options.command = *command;
  bool have_output = false;
  bool options_ended = false;
  bool have_standard_input = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
    } else if (!options_ended && arg == "-o") {
      // The bounds test must come before args[++i] below. The next argument is taken whatever it
      // looks like, so "-o --" makes "--" the output path and does not end the options.
      if (have_output || i + 1 == args.size()) {
        *error = have_output ? "-o given twice" : "-o needs a folder or file name";
        return std::nullopt;
      }
      options.output = args[++i];
      have_output = true;
      // An empty path has to be refused here, since the run reads an empty output as "no -o" and
      // would write to standard output.
      if (options.output.empty()) {
        *error = "-o needs a folder or file name";
        return std::nullopt;
      }
    } else if (!options_ended && arg.size() > 1 && arg[0] == '-') {
      *error = "unknown option '" + arg + "'";
      return std::nullopt;
    } else {
      // A lone "-" gets past the option test, which wants more than one character. It means
      // standard input even after "--"; a file of that name can be given as "./-".
      if (arg == "-") {
        if (have_standard_input) {
          *error = "standard input (-) named twice";
          return std::nullopt;
        }
        have_standard_input = true;
      }
      options.inputs.push_back(arg);
    }
  }
  // The first matching complaint wins, so "check -o x" reports the missing file, not the -o.
  // Several files pass with check, or with -o.
  if (options.inputs.empty()) {
    *error = "no form file given";
  } else if (options.command == FormToolCommand::kCheck && have_output) {
    *error = "check writes no files and takes no -o";
  } else if (options.command != FormToolCommand::kCheck && !have_output &&
             options.inputs.size() > 1) {
    *error = "several files need -o DIR";
  } else {
    return options;
  }
  return std::nullopt;
}

}  // namespace navro
