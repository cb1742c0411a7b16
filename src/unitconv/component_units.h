// Component units seen from the units that build on them: the classes a
// unit's interface declares, the one whose constructor loads a resource, the
// entries of the interface uses clause, and the unit files that stand beside
// a unit under those entries' names.
#ifndef UNITCONV_COMPONENT_UNITS_H_
#define UNITCONV_COMPONENT_UNITS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_list.h"
#include "unitconv/unit_structure.h"
#include "unitconv/uses_entry.h"

namespace navro {

struct DeclaredClass {
  std::string name;
  // The last part of the first ancestor named in the header (TPanel for
  // ExtCtrls.TPanel); TObject when the header names none.
  std::string parent;
};

// The classes declared with a body in the interface section of `lines`, in
// their order (forward declarations and class references left out).
std::vector<DeclaredClass> InterfaceClasses(const LineList& lines);

// Of InterfaceClasses, those for which a constructor implemented in the unit
// calls ReadComponentRes in its body.
std::vector<DeclaredClass> ResourceLoadingClasses(const LineList& lines);

// The unit file named `unit_name` in `folder` (empty for the current one,
// else ending in a separator): unit_name.pas, else unit_name.pp, each also
// as the one file of that name in another letter case. Empty when there is
// none.
std::string FindUnitFile(const std::string& folder, std::string_view unit_name);

// The folder part of a file name, with its last separator; empty when the
// name has none.
std::string FolderOf(const std::string& file_name);

// The levels of a chain of component units, from the unit given to the one
// that declares the chain's top class: each level's unit file and class.
struct ComponentLevel {
  std::string unit_file;
  DeclaredClass component;
};

// Reads the component unit `unit_file` and the units above it: its class is
// the one class of ResourceLoadingClasses; the level above is the unit,
// named in the interface uses clause and standing beside it, whose
// interface declares that class's parent, and so on up. Nothing when the
// file is missing or does not declare exactly one such class.
std::optional<std::vector<ComponentLevel>> ReadComponentChain(const std::string& unit_file);

// Where the class `cls` of the unit file `unit_file` starts: TForm or
// TFrame (as the header spells it), found by following its ancestors
// through the units named in each interface uses clause that stand beside
// the unit naming them. Empty when the chain leads elsewhere or breaks off.
std::string FormRootOf(const std::string& unit_file, std::string_view cls);

// The interface classes of the unit file `file`; none when it cannot be
// read.
std::vector<DeclaredClass> InterfaceClassesOfFile(const std::string& file);

}  // namespace navro

#endif  // UNITCONV_COMPONENT_UNITS_H_
