#include "driver/program_options.h"

#include "common/show_msg.h"

namespace navro {

const char kUsageText[] =
    "Usage: navro <SourceUnit> <TargetUnit> [PaletteTab]\n"
    "       navro --help | --version\n"
    "\n"
    "Converts a Delphi 1 form unit, SourceUnit.pas with its binary form file\n"
    "SourceUnit.dfm, into a component unit TargetUnit.pas and its resource file\n"
    "TargetUnit.res. The form's first component becomes the new component and\n"
    "the components after it become its children. With PaletteTab, the new unit\n"
    "registers the component on that page of the component palette. The source\n"
    "files are left untouched.\n"
    "\n"
    "Every message is a box; before an existing TargetUnit.pas is replaced the\n"
    "program asks, and No is the default answer.\n"
    "\n"
    "Exit codes: 0 the component unit was written; 2 the run stopped after one\n"
    "of its own messages; 1 an unexpected error was reported.\n"
    "\n"
    "Example: navro unit1 panelx Samples\n"
    "  reads unit1.pas and unit1.dfm, writes panelx.pas and panelx.res.\n";

std::optional<int> RunProgramOption(const std::vector<std::string>& args, std::ostream& out) {
  if (args.empty()) return std::nullopt;
  if (args[0] == "--help") {
    out << kUsageText;
  } else if (args[0] == "--version") {
    out << kNavroCaption << '\n';
  } else {
    return std::nullopt;
  }
  out.flush();
  return out ? 0 : 1;
}

}  // namespace navro
