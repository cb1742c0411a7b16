// The places of a form unit that the unit rewriting edits, read from the
// unit's Object Pascal tokens: comments, strings and directives are told
// apart from code across lines, keywords count in any letter case, and the
// layout (indentation, line breaks) does not matter.
#ifndef UNITCONV_UNIT_STRUCTURE_H_
#define UNITCONV_UNIT_STRUCTURE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_list.h"
#include "unitconv/form_directives.h"

namespace navro {

// A place in the lines: a line index and the byte offset in that line.
struct SourcePos {
  int line = -1;
  size_t column = 0;

  bool found() const { return line >= 0; }
};

// The bytes from `begin` up to, not including, `end`; `end` may lie on a
// later line.
struct SourceSpan {
  SourcePos begin, end;

  bool found() const { return begin.found(); }
};

// A routine with a body in the implementation section.
struct RoutineBody {
  SourceSpan whole;       // from its first word through the ";" after its "end"
  SourcePos heading_end;  // just past the heading and its directives
  SourceSpan begin;       // its own "begin"
  SourcePos end;          // the "end" that closes the block
};

struct UnitStructure {
  SourcePos interface_keyword;
  SourceSpan heading;  // "unit Name;"
  SourcePos implementation_keyword;
  // Every directive by which the unit loads its form ({$R *.DFM},
  // {$R *.lfm}, the include of its own ".lrs"), in every branch of its
  // conditionals, in the order of the text.
  struct FormLoad {
    SourceSpan span;
    FormDirective kind;
    bool conditional;  // inside a {$IF...} of any depth
  };
  std::vector<FormLoad> form_loads;

  // The form variable: one name of the form class in an interface var
  // section. When nothing else is declared in that section, `var_keyword`
  // is the section's "var".
  SourceSpan form_variable;
  std::string form_variable_name;
  SourceSpan var_keyword;

  // The class named after the form class and derived from TForm.
  SourceSpan class_header;  // "Name = class(TForm)"
  bool class_closed = false;
  SourcePos class_end;  // its "end"
  SourceSpan component_field;
  SourceSpan create_declaration, destroy_declaration;  // the handlers FormCreate, FormDestroy
  SourceSpan constructor_declaration, destructor_declaration;  // Create, Destroy
  SourcePos public_keyword;
  // The word that ends the first public section: the next section's word or
  // the class's "end".
  SourcePos public_end;
  SourcePos published_keyword;  // the class's first "published"

  // Implementations; `whole` is not found when the routine is missing or its
  // block is never closed.
  RoutineBody create_body, destroy_body, constructor_body, destructor_body;
  SourceSpan register_declaration;  // "procedure Register;" in the interface
  RoutineBody register_body;

  // Where the implementation section ends: the initialization,
  // finalization or begin keyword of the unit's own part, else the final
  // "end".
  SourcePos end_place;
  bool has_final_end = false;  // the unit ends with "end."
};

// Reads the places of `lines` for the form class `form_class` whose first
// component is `component_name`; `unit_name` is the unit's file name without
// folder and extension, which its own ".lrs" file bears. Never throws; what
// the unit lacks is left not found. Linear in the size of the text.
// With `any_ancestor`, the form class may derive from any class (a form
// that inherits from another form), not only from TForm or TFrame.
UnitStructure ReadUnitStructure(const LineList& lines, std::string_view form_class,
                                std::string_view component_name, std::string_view unit_name = {},
                                bool any_ancestor = false);

// True when `text` holds no token and leaves no comment open: blanks and
// closed comments only.
bool HoldsNoCode(std::string_view text);

}  // namespace navro

#endif  // UNITCONV_UNIT_STRUCTURE_H_
