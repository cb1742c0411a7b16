// The unit-conversion stage: rewrites the form unit's source into the
// component unit's source and shows the closing summary.
#ifndef UNITCONV_UNIT_REWRITER_H_
#define UNITCONV_UNIT_REWRITER_H_

#include "common/conversion_job.h"
#include "common/line_list.h"

namespace navro {

// Loads job.SourceUnit, rewrites it with the job's fields, saves it as
// job.TargetUnit and shows the summary. A missing required line is reported
// (after the target's ".res" is deleted) and aborts; file and list errors pass.
void ConvertUnit(const JobFields& job);

// The line edits of ConvertUnit on the loaded form unit, up to the renaming
// of the method qualifiers: the component unit before its methods name the
// component Self (ReplaceSelfReferences). Reports and aborts, or throws
// EListError, as ConvertUnit does.
void RewriteFormUnit(LineList& lines, const JobFields& job);

}  // namespace navro

#endif  // UNITCONV_UNIT_REWRITER_H_
