// Adding a unit to the interface section's uses clause of a unit's lines.
#ifndef UNITCONV_USES_ENTRY_H_
#define UNITCONV_USES_ENTRY_H_

#include <string_view>

#include "common/line_list.h"
#include "unitconv/unit_structure.h"

namespace navro {

// Where the interface uses clause of `lines` stands, for adding `unit` to it.
struct UsesPlace {
  bool has_clause = false;  // the interface section begins with a uses clause
  bool names_unit = false;  // the clause names `unit` already
  // The ";" that closes the clause; not found when the interface has no
  // uses clause or the clause is never closed.
  SourcePos clause_end;
};

// Reads the uses clause that directly follows the word "interface" in
// `lines`: whether it names `unit` (any letter case, also as Vcl.`unit`),
// and where it ends. Comments, directives and strings are skipped.
UsesPlace FindInterfaceUses(const LineList& lines, std::string_view unit);

}  // namespace navro

#endif  // UNITCONV_USES_ENTRY_H_
