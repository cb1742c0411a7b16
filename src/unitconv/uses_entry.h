// The interface section's uses clause of a unit's lines, with the places of
// its entries: for editing it (adding a unit, replacing an entry) and for
// following the units it names.
#ifndef UNITCONV_USES_ENTRY_H_
#define UNITCONV_USES_ENTRY_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/line_list.h"
#include "unitconv/unit_structure.h"

namespace navro {

struct UsesEntry {
  std::string name;  // the unit's name, dotted as written
  SourceSpan span;   // the name, with the "in 'file'" that may follow it
};

struct UsesClause {
  SourcePos keyword;  // "uses"; not found when the interface has no clause
  SourcePos end;      // the ";" that closes it; not found when it never closes
  std::vector<UsesEntry> entries;

  // A clause that is there and closes: one that can be edited.
  bool found() const { return keyword.found() && end.found(); }
};

// The uses clause that directly follows "interface" in `lines`. Comments,
// directives and strings are skipped; only as much of the unit is read as
// the clause takes.
UsesClause InterfaceUses(const LineList& lines);

// Where the interface uses clause of `lines` stands, for adding `unit` to it.
struct UsesPlace {
  bool has_clause = false;  // the interface section begins with a uses clause
  bool names_unit = false;  // the clause names `unit` already
  // The ";" that closes the clause; not found when the interface has no
  // uses clause or the clause is never closed.
  SourcePos clause_end;
};

// Whether the interface uses clause of `lines` names `unit` (any letter
// case, also as Vcl.`unit`), and where it ends.
UsesPlace FindInterfaceUses(const LineList& lines, std::string_view unit);

}  // namespace navro

#endif  // UNITCONV_USES_ENTRY_H_
