// The fields of the conversion job that the stages share. The driver's TNAVRO
// holds them; each stage reads and writes the ones it owns.
#ifndef COMMON_CONVERSION_JOB_H_
#define COMMON_CONVERSION_JOB_H_

#include <optional>
#include <string>
#include <vector>

namespace navro {

// The two resource files: the 16-bit one that Delphi 1 links, and the 32-bit
// one of the later compilers and of Free Pascal.
enum class ResourceFormat { k16Bit, k32Bit };

// One of the form root's own properties, as the form text writes it: the
// name and the value's text on the property's line.
struct FormProperty {
  std::string name;
  std::string value;
};

// An event of the form that the written resource does not carry.
struct LostFormEvent {
  std::string event;                 // as the form text spells it: OnShow
  std::string handler;               // the method it named
  bool handler_in_resource = false;  // another event of the resource names the handler
};

// What the form stage learned of the form for the review of the generated
// unit: what of the form the component loses.
struct FormFacts {
  std::vector<LostFormEvent> lost_events;  // in the order of the form
  // The form's stored properties that change what the form did and that the
  // resource does not hold, in the order of the form.
  std::vector<FormProperty> lost_properties;
  // The controls placed on the first component: its own children that are
  // controls, and of the form's top-level controls after it, those that lie
  // outside its stored bounds (-1 when it stores no Width or no Height).
  int controls_in_first = 0;
  int controls_outside_first = -1;
  long long first_width = 0, first_height = 0;
};

struct JobFields {
  std::string SourceUnit;      // the form unit's source; ".pas" once checked
  std::string TargetUnit;      // the component unit to write; ".pas" once checked
  std::string PaletteTab;      // palette page, at most 255 characters; may be empty
  std::string ComponentClass;  // GivenClass, or "T" + ComponentName (FormClass + "Panel")
  std::string ComponentName;   // the form's first component's name; empty with WholeForm
  std::string AncestorClass;   // the first component's class
  std::string FormClass;       // the source form's class
  bool IsControl = false;      // the first component has a height
  bool LaterFormat = false;    // the form file holds what only the 32-bit versions write
  bool TextFormFile = false;   // the form file is form text, which Delphi 1 never reads
  bool UsesWindows = false;    // the unit's interface uses clause names Windows
  // A Lazarus form unit: its form file is ".lfm", or it loads a "*.lfm" or
  // its own ".lrs" file. It gets "{$R *.res}" and keeps its line ends.
  bool LazarusUnit = false;
  std::optional<ResourceFormat> ForcedFormat;             // the option --res16 or --res32
  ResourceFormat WrittenFormat = ResourceFormat::k16Bit;  // what ConvertForm wrote
  std::string GivenClass;  // the option --class NAME; empty without it
  bool WholeForm = false;  // the option --whole-form: the form's client area is the component
  // The classes that the unit's interface derives from TFrame (read only
  // with WholeForm): a frame has no window frame around its client area.
  std::vector<std::string> FrameClasses;
  std::string FormName;  // the form's own name
  FormFacts Facts;       // filled by ConvertForm
  // The form file that the checks found beside SourceUnit (".dfm", else
  // ".lfm"); empty until then, and the ".dfm" of SourceUnit is meant.
  std::string FormFile;
  // The option --ancestor UNIT: the component unit written for the form's
  // ancestor form, ".pas" once checked; empty without it.
  std::string AncestorUnit;
  std::string AncestorResource;              // its resource file, as found beside it
  std::string AncestorComponentClass;        // the class of AncestorUnit that loads a resource
  std::vector<std::string> AncestorObjects;  // the names of the objects its resources hold
  size_t AncestorLevels = 0;  // the component units of AncestorUnit's chain, it included
  // The classes of the source unit's interface derived from a class other
  // than TForm and TFrame (read only with AncestorUnit).
  std::vector<std::string> DerivedFormClasses;
  // Of those, the ones whose ancestors beside the source unit lead to
  // TFrame: frames, whose size has no window frame around it.
  std::vector<std::string> DerivedFrameClasses;
};

// The stop for a class given with --class that the unit already uses as a
// name (the first component's, the form variable's): filled with the class,
// then the name.
inline constexpr char kGivenClassNameTakenMessage[] =
    "Class %s given with --class is also the name of %s in the unit; choose another.";

}  // namespace navro

#endif  // COMMON_CONVERSION_JOB_H_
