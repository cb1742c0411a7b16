// The program's options. --help and --version, as the first argument, print a
// text to standard output and convert nothing. --res16 and --res32, before the
// unit names, choose the resource file's format, --class NAME names the
// component's class, and --whole-form makes the form's client area the
// component. Any other argument is a name.
#ifndef DRIVER_PROGRAM_OPTIONS_H_
#define DRIVER_PROGRAM_OPTIONS_H_

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/conversion_job.h"

namespace navro {

// The text that --help prints: the usage line, a short description, the exit
// codes and an example.
extern const char kUsageText[];

// When the first argument is exactly "--help" or "--version", writes the usage
// text or the version line ("Navro V2.02") to `out` and returns the exit code:
// 0, or 1 when the text could not be written. Returns nothing for any other
// arguments, which then name the files of a conversion.
std::optional<int> RunProgramOption(const std::vector<std::string>& args, std::ostream& out);

// The options of a conversion, taken from the arguments before the first
// unit name.
struct ConversionOptions {
  // --res16 or --res32.
  std::optional<ResourceFormat> forced_format;
  // The NAME of --class NAME.
  std::optional<std::string> given_class;
  // --whole-form.
  bool whole_form = false;
  // The UNIT of --ancestor UNIT: the component unit written for the form's
  // ancestor form. It makes the whole form the component.
  std::optional<std::string> ancestor_unit;
  // The index of the first unit name in the arguments.
  size_t first_name = 0;
  // False for --res16 with --res32, for an option given twice, for
  // --class without a NAME or with one that is no usable class name (an
  // ASCII identifier of at most 63 characters, no reserved word), for
  // --ancestor without a UNIT, and for --ancestor with --res16 (the flags
  // of an inherited form have no place in a 16-bit resource).
  bool valid = true;
};

// Takes every leading argument that is exactly "--res16", "--res32" or
// "--whole-form", and "--class" or "--ancestor" with the argument after it;
// the first other argument is the source unit's name.
ConversionOptions ParseConversionOptions(const std::vector<std::string>& args);

}  // namespace navro

#endif  // DRIVER_PROGRAM_OPTIONS_H_
