// Keyed line search over the unit source being rewritten, and the deletion of
// a found line. A required line that is missing ends the run here: the report
// names the key, the component's resource file is removed, and the run aborts.
#ifndef UNITCONV_LINE_SEARCH_H_
#define UNITCONV_LINE_SEARCH_H_

#include <string_view>

#include "common/conversion_job.h"
#include "common/line_list.h"

namespace navro {

// Search flags of FindLine; they combine as a bit set.
enum LineFlags : unsigned {
  lfMustExist = 1,  // a miss is reported and aborts the run
  lfWholeLine = 2,  // a line matches only when it equals the key as a whole
};

// The state of one unit rewriting that the edit operations share: the unit's
// lines, the section being edited, and the job (for the missing-line report).
// Holds references only; `lines` and `job` must outlive it.
class UnitEditor {
 public:
  UnitEditor(LineList& lines, const JobFields& job) : lines_(lines), job_(job) {}

  LineList& lines() { return lines_; }
  const JobFields& job() const { return job_; }
  // Index of the last line; -1 when the list is empty.
  int Last() const { return lines_.Count() - 1; }

  // Where MoveMethodBody starts looking for a handler's heading.
  int section_start() const { return section_start_; }
  void set_section_start(int index) { section_start_ = index; }
  // The line that closes the section being edited; DeleteFoundLine keeps it
  // on that line.
  int section_end() const { return section_end_; }
  void set_section_end(int index) { section_end_ = index; }

  // The index of the first line from `first` to `last` (both included) that
  // contains `key`, or with lfWholeLine equals it; letters a to z compare
  // equal to A to Z, every other character as it is. An empty key matches no
  // line. Returns -1 on a miss, unless lfMustExist is set: then shows
  // "Line "KEY" not found in SOURCE." (key upper-cased), deletes the target's
  // ".res" file and raises EAbort. Lines are read through LineList::Get, so a
  // range beyond the list throws EListError.
  int FindLine(std::string_view key, int first, int last, unsigned flags) const;

  // Deletes line `index` and moves the section end up by one; -1 does
  // nothing. Returns `index`.
  int DeleteFoundLine(int index);

  // The report of a missing line with `key`, as FindLine gives it: never
  // returns.
  [[noreturn]] void ReportMissingLine(std::string_view key) const;

 private:
  LineList& lines_;
  const JobFields& job_;
  int section_start_ = 0;
  int section_end_ = 0;
};

}  // namespace navro

#endif  // UNITCONV_LINE_SEARCH_H_
