// The unit-conversion stage: rewrites the form unit's source into the
// component unit's source and shows the closing summary.
#ifndef UNITCONV_UNIT_REWRITER_H_
#define UNITCONV_UNIT_REWRITER_H_

#include "common/conversion_job.h"

namespace navro {

// Loads job.SourceUnit, rewrites it with the job's fields, saves it as
// job.TargetUnit and shows the summary. A missing required line is reported
// (after the target's ".res" is deleted) and aborts; file and list errors pass.
void ConvertUnit(const JobFields& job);

}  // namespace navro

#endif  // UNITCONV_UNIT_REWRITER_H_
