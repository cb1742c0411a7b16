// The unit-conversion stage: rewrites the form unit's source into the
// component unit's source and shows the closing summary.
#ifndef UNITCONV_UNIT_REWRITER_H_
#define UNITCONV_UNIT_REWRITER_H_

#include <string>
#include <vector>

#include "common/conversion_job.h"
#include "common/line_list.h"
#include "unitconv/review_places.h"

namespace navro {

// Loads job.SourceUnit, rewrites it with the job's fields, saves it as
// job.TargetUnit and shows the summary. A missing required line is reported
// (after the target's ".res" is deleted) and aborts, and so is a class given
// with --class that is the form variable's name; file errors pass.
void ConvertUnit(const JobFields& job);

// What the rewriting learned of the unit that the later steps need.
struct RewrittenUnit {
  std::string form_variable;   // the deleted form variable's name as declared; empty when none
  bool create_moved = false;   // FormCreate's body became the constructor's
  bool destroy_moved = false;  // FormDestroy's body became the destructor's
  // For a form that inherits: the review places of the uses clause and of
  // the inherited calls removed from the moved handlers.
  std::vector<ReviewPlace> ancestor_places;
};

// The edits of ConvertUnit on the loaded form unit, up to the renaming of the
// method qualifiers: the component unit before its methods name the
// component Self (ReplaceSelfReferences). Finds its places by the unit's
// structure; reports and aborts, as ConvertUnit does, when the unit lacks
// one that it needs.
RewrittenUnit RewriteFormUnit(LineList& lines, const JobFields& job);

}  // namespace navro

#endif  // UNITCONV_UNIT_REWRITER_H_
