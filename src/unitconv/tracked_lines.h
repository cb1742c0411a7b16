// Edits of the unit's lines at places that were read before the edits began:
// every edit is recorded, so that a place read from the unloaded unit can be
// found again in the edited lines.
#ifndef UNITCONV_TRACKED_LINES_H_
#define UNITCONV_TRACKED_LINES_H_

#include <string_view>
#include <vector>

#include "common/line_list.h"
#include "unitconv/unit_structure.h"

namespace navro {

// Holds a reference to `lines`, which must outlive it; every edit of the
// lines goes through it while places are looked up. Edits take places of
// the lines as they are now.
class TrackedLines {
 public:
  explicit TrackedLines(LineList& lines) : lines_(lines) {}

  LineList& lines() { return lines_; }

  // Where `original`, a place of the lines before the first edit, stands
  // now. A place inside text that an edit removed is not looked up.
  SourcePos Now(SourcePos original) const;

  void DeleteLines(int at, int count);
  // Moves every line of `from` to line `at` on, in order, leaving `from`
  // empty.
  void InsertLines(int at, LineList& from);
  void InsertLine(int at, std::string_view text);
  // Replaces the bytes from `begin` to `end` by `text`; the rest of `end`'s
  // line joins `begin`'s line.
  void Replace(SourcePos begin, SourcePos end, std::string_view text);
  // Breaks the line before `at`, so that `at` starts a line.
  void Split(SourcePos at);

 private:
  enum class Kind { kDelete, kInsert, kReplace, kSplit };
  struct Edit {
    Kind kind;
    int line;
    size_t column;
    int end_line;       // kReplace: the last line; kDelete, kInsert: the number of lines
    size_t end_column;  // kReplace
    size_t length;      // kReplace: the length of the new text
  };

  LineList& lines_;
  std::vector<Edit> edits_;
};

// True when `text` is empty or holds only blanks and tabs.
bool IsBlank(std::string_view text);

}  // namespace navro

#endif  // UNITCONV_TRACKED_LINES_H_
