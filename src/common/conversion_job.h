// The fields of the conversion job that the stages share. The driver's TNAVRO
// holds them; each stage reads and writes the ones it owns.
#ifndef COMMON_CONVERSION_JOB_H_
#define COMMON_CONVERSION_JOB_H_

#include <optional>
#include <string>

namespace navro {

// The two resource files: the 16-bit one that Delphi 1 links, and the 32-bit
// one of the later compilers and of Free Pascal.
enum class ResourceFormat { k16Bit, k32Bit };

struct JobFields {
  std::string SourceUnit;      // the form unit's source; ".pas" once checked
  std::string TargetUnit;      // the component unit to write; ".pas" once checked
  std::string PaletteTab;      // palette page, at most 255 characters; may be empty
  std::string ComponentClass;  // GivenClass, or "T" followed by ComponentName
  std::string ComponentName;   // the form's first component's name
  std::string AncestorClass;   // the first component's class
  std::string FormClass;       // the source form's class
  bool IsControl = false;      // the first component has a height
  int FollowingControls = 0;   // the components after the first that store Width or Height
  bool LaterFormat = false;    // the form file holds what only the 32-bit versions write
  bool UsesWindows = false;    // the unit's interface uses clause names Windows
  // A Lazarus form unit: its form file is ".lfm", or it loads a "*.lfm" or
  // its own ".lrs" file. It gets "{$R *.res}" and keeps its line ends.
  bool LazarusUnit = false;
  std::optional<ResourceFormat> ForcedFormat;             // the option --res16 or --res32
  ResourceFormat WrittenFormat = ResourceFormat::k16Bit;  // what ConvertForm wrote
  std::string GivenClass;  // the option --class NAME; empty without it
  // The form file that the checks found beside SourceUnit (".dfm", else
  // ".lfm"); empty until then, and the ".dfm" of SourceUnit is meant.
  std::string FormFile;
};

// The stop for a class given with --class that the unit already uses as a
// name (the first component's, the form variable's): filled with the class,
// then the name.
inline constexpr char kGivenClassNameTakenMessage[] =
    "Class %s given with --class is also the name of %s in the unit; choose another.";

}  // namespace navro

#endif  // COMMON_CONVERSION_JOB_H_
