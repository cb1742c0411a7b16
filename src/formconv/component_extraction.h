// The form-conversion stage: the form file becomes form text, the text is
// edited so that the form's first component is its root, and the edited text
// becomes the component's resource file.
#ifndef FORMCONV_COMPONENT_EXTRACTION_H_
#define FORMCONV_COMPONENT_EXTRACTION_H_

#include <string>
#include <string_view>

#include "common/conversion_job.h"

namespace navro {

class LineList;

// Reads job.FormFile (job.SourceUnit's ".dfm" when it is empty), writes
// job.TargetUnit's ".res" (using the file job.TargetUnit as scratch space,
// deleted on every way out) and fills FormClass, ComponentClass,
// AncestorClass, IsControl and LaterFormat. A Lazarus form
// file (IsLazarusFormFile) is read as form text whatever it holds. Reports
// and aborts when the form holds no component; lets every other failure pass.
//
// The resource file is 32-bit when job.ForcedFormat says so or, without it,
// when job.UsesWindows, job.LaterFormat, job.TextFormFile or job.LazarusUnit
// is set; else 16-bit. WrittenFormat tells which it was.
void ConvertForm(JobFields& job);

// The editing part of ConvertForm, on the form text as written by the form
// text writer: fills the four class fields of `job`, and leaves in `lines` the text of the form's
// first component as the root, with the components that followed it on the
// form as its children. The root loses its position lines
// and most of its font lines; every other line is kept whole.
// Reports and aborts (EAbort) when the form holds no component, and when
// the first component, or (with job.LaterFormat set) any object of the
// resource outside a frame's instance, comes from an ancestor form (keyword
// inherited) or the first component is a frame's instance (inline); throws
// EListError when the text lacks the lines the layout guarantees.
void ExtractComponent(LineList& lines, JobFields& job);

// True when `form_file` is a Lazarus form file: its name ends in ".lfm" in
// any letter case.
bool IsLazarusFormFile(const std::string& form_file);

// `s` without the characters of codes 0 to 32 at its start and end.
std::string TrimBlanks(std::string_view s);

}  // namespace navro

#endif  // FORMCONV_COMPONENT_EXTRACTION_H_
