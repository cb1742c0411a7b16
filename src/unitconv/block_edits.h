// Whole-block edits of the unit source: removing a method implementation, and
// moving an event handler's statements into a constructor or destructor body
// that is being collected.
#ifndef UNITCONV_BLOCK_EDITS_H_
#define UNITCONV_BLOCK_EDITS_H_

#include <string_view>

#include "common/line_list.h"
#include "unitconv/line_search.h"

namespace navro {

// Deletes the lines from `index` through the first line that is exactly
// "end;" (any letter case, no blanks), and the line after it when that line
// is empty or holds only blanks and tabs. Throws EListError when no "end;"
// line follows.
void DeleteThroughEnd(UnitEditor& editor, int index);

// Finds the handler's heading, the first line from the section start that
// contains `key` (reported and aborted when missing), and moves its body into
// `body`: its statements are appended, and the declarations between the
// heading and its own "begin" line (a local var section, nested routines) are
// inserted in front of the first "begin" line of `body`. The handler's lines
// then leave the unit as DeleteThroughEnd removes them. Throws EListError
// when no "end;" line closes the handler.
void MoveMethodBody(UnitEditor& editor, std::string_view key, LineList& body);

}  // namespace navro

#endif  // UNITCONV_BLOCK_EDITS_H_
