/*
 * Edits a LineList and records each edit, so that a position taken earlier can still be found.
 * Every editing method changes the lines first and then appends to `edits_`; Now replays that list
 * on a position. Edits made to the lines by another way are not recorded and would put later
 * answers off.
 */
#include "unitconv/tracked_lines.h"

#include <string>

namespace navro {

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

SourcePos TrackedLines::Now(SourcePos p) const {
  // Replayed in the order made, because each edit's numbers refer to the text as it stood then.
  // For kDelete and kInsert, `end_line` holds a count of lines.
  for (const Edit& e : edits_) {
    switch (e.kind) {
      case Kind::kDelete:
        if (p.line >= e.line + e.end_line) p.line -= e.end_line;
        break;
      case Kind::kInsert:
        if (p.line >= e.line) p.line += e.end_line;
        break;
      case Kind::kReplace:
        if (p.line > e.end_line) {
          p.line -= e.end_line - e.line;
        } else if (p.line == e.end_line && p.column >= e.end_column) {
          // Replacing (2, 4) to (3, 5) by 3 bytes takes (3, 9) to (2, 11), which is 4 + 3 + 4.
          p = {e.line, e.column + e.length + (p.column - e.end_column)};
        }
        break;
      case Kind::kSplit:
        if (p.line > e.line) {
          ++p.line;
        } else if (p.line == e.line && p.column >= e.column) {
          p = {e.line + 1, p.column - e.column};
        }
        break;
    }
  }
  return p;
}

void TrackedLines::DeleteLines(int at, int count) {
  for (int i = 0; i < count; ++i) lines_.Delete(at);
  edits_.push_back({Kind::kDelete, at, 0, count, 0, 0});
}

void TrackedLines::InsertLines(int at, LineList& from) {
  int count = from.Count();
  for (int i = 0; i < count; ++i) lines_.Insert(at + i, from.Get(i));
  from.Clear();
  edits_.push_back({Kind::kInsert, at, 0, count, 0, 0});
}

void TrackedLines::InsertLine(int at, std::string_view text) {
  lines_.Insert(at, text);
  edits_.push_back({Kind::kInsert, at, 0, 1, 0, 0});
}

void TrackedLines::Replace(SourcePos begin, SourcePos end, std::string_view text) {
  std::string joined(lines_.Get(begin.line).substr(0, begin.column));
  joined.append(text).append(lines_.Get(end.line).substr(end.column));
  lines_.Put(begin.line, joined);
  // The index stays the same, as each deletion moves the next line up.
  for (int i = begin.line; i < end.line; ++i) lines_.Delete(begin.line + 1);
  edits_.push_back({Kind::kReplace, begin.line, begin.column, end.line, end.column, text.size()});
}

void TrackedLines::Split(SourcePos at) {
  std::string_view line = lines_.Get(at.line);
  std::string rest(line.substr(at.column));
  lines_.Put(at.line, line.substr(0, at.column));
  lines_.Insert(at.line + 1, rest);
  edits_.push_back({Kind::kSplit, at.line, at.column, 0, 0, 0});
}

}  // namespace navro
