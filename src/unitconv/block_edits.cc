#include "unitconv/block_edits.h"

#include <string>
#include <string_view>

#include "common/case_folding.h"

namespace navro {

namespace {

bool IsEndLine(std::string_view line) { return SameTextAscii(line, "end;"); }
bool IsBeginLine(std::string_view line) { return SameTextAscii(line, "begin"); }

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The index of the handler's own "begin" line when a declaration section
// stands between `heading` and it; -1 when the line after the heading is
// "begin" already or no "begin" line comes before the closing "end;" (the
// body is then taken to start right after the heading's next line).
int FindOwnBegin(const LineList& lines, int heading) {
  if (IsBeginLine(lines.Get(heading + 1))) return -1;
  // A nested routine's "begin" and "end;" are indented, so only unindented
  // lines can be the handler's own.
  for (int i = heading + 1, n = lines.Count(); i < n; ++i) {
    std::string_view line = lines.Get(i);
    if (IsBeginLine(line)) return i;
    if (IsEndLine(line)) return -1;
  }
  return -1;
}

}  // namespace

void DeleteThroughEnd(UnitEditor& editor, int index) {
  LineList& lines = editor.lines();
  while (!IsEndLine(lines.Get(index))) lines.Delete(index);
  lines.Delete(index);
  // The blank line that separates two implementations goes with the block;
  // anything else there (the next method's heading) is code and stays.
  if (index < lines.Count() && IsBlankLine(lines.Get(index))) lines.Delete(index);
}

void MoveMethodBody(UnitEditor& editor, std::string_view key, LineList& body) {
  LineList& lines = editor.lines();
  int heading = editor.FindLine(key, editor.section_start(), editor.Last(), lfMustExist);
  int own_begin = FindOwnBegin(lines, heading);
  if (own_begin != -1) {
    // The declarations must precede the body's "begin" to stay declarations.
    int at = body.Find("begin");
    if (at == -1) at = body.Count();
    for (int count = own_begin - heading - 1; count > 0; --count) {
      body.Insert(at++, lines.Get(heading + 1));
      lines.Delete(heading + 1);
    }
  }
  // Line heading + 1 is the handler's "begin" (or, in a layout this program
  // does not know, whatever stands there); the statements follow it.
  int i = heading + 2;
  while (!IsEndLine(lines.Get(i))) {
    body.Add(lines.Get(i));
    lines.Delete(i);
  }
  DeleteThroughEnd(editor, heading);
}

}  // namespace navro
