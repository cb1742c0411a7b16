#include "driver/program_options.h"

#include "common/show_msg.h"

namespace navro {

const char kUsageText[] =
    "Usage: navro <SourceUnit> <TargetUnit> [PaletteTab]\n"
    "       navro --res16 | --res32 <SourceUnit> <TargetUnit> [PaletteTab]\n"
    "       navro --help | --version\n"
    "\n"
    "Converts a Delphi form unit, SourceUnit.pas with its form file\n"
    "SourceUnit.dfm, into a component unit TargetUnit.pas and its resource file\n"
    "TargetUnit.res. The form file may be binary or text, of Delphi 1 or of a\n"
    "later version. The form's first component becomes the new component and\n"
    "the components after it become its children. With PaletteTab, the new unit\n"
    "registers the component on that page of the component palette. The source\n"
    "files are left untouched.\n"
    "\n"
    "TargetUnit.res is a 32-bit resource file, which the 32-bit compilers and\n"
    "Free Pascal link, when the interface section's uses clause of SourceUnit.pas\n"
    "names the unit Windows or the form file holds what only the 32-bit versions\n"
    "write; otherwise it is the 16-bit resource file that Delphi 1 links. The\n"
    "option --res16 or --res32, before the unit names, chooses the format instead.\n"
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

ConversionOptions ParseConversionOptions(const std::vector<std::string>& args) {
  ConversionOptions options;
  for (; options.first_name < args.size(); ++options.first_name) {
    const std::string& arg = args[options.first_name];
    ResourceFormat format;
    if (arg == "--res16") {
      format = ResourceFormat::k16Bit;
    } else if (arg == "--res32") {
      format = ResourceFormat::k32Bit;
    } else {
      break;
    }
    if (options.forced_format) options.valid = false;
    options.forced_format = format;
  }
  return options;
}

}  // namespace navro
