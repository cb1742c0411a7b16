// The whole form as the component: the form's client area becomes a panel
// that holds every component of the form where the form held it. And what
// of the form either kind of component loses (its own events and the
// properties that change what it did, the controls a first component cannot
// show), gathered from the form text for the review of the generated unit.
#ifndef FORMCONV_WHOLE_FORM_EXTRACTION_H_
#define FORMCONV_WHOLE_FORM_EXTRACTION_H_

#include <string_view>

#include "common/conversion_job.h"

namespace navro {

class LineList;

// The class every whole-form component derives from.
inline constexpr char kWholeFormAncestor[] = "TPanel";

// The editing part of ConvertForm with job.WholeForm, on the form text as
// the form text writer writes it: fills FormClass, FormName, ComponentClass
// (job.GivenClass, else FormClass + "Panel"), AncestorClass (TPanel),
// IsControl (true) and Facts, and leaves in `lines` the text of the
// component: the root `object FormName: ComponentClass` with the form's
// properties that a panel carries as they stand, then its size and the
// panel's settings that make it look like the form's client area, then every
// component of the form unchanged. job.FrameClasses tells whether the form
// class is a frame, whose stored size has no window frame to subtract.
// Reports and aborts (EAbort) when the form holds no component, has no name,
// carries the inherited flag or holds an object outside a frame's instance
// that does, and when the class clashes with a name the unit uses.
void ExtractWholeForm(LineList& lines, JobFields& job);

// The choices of the whole-form edit. The defaults are --whole-form's; a
// form converted over the component of its ancestor form keeps the flags
// the ancestor's resource needs and takes its panel settings from there.
struct WholeFormOptions {
  bool refuse_inherited = true;                    // stop at an inherited form or object
  bool keep_root_flags = false;                    // the root keeps its keyword and child position
  bool aligned_extent = true;                      // aligned controls may give the client size
  bool panel_look = true;                          // BevelOuter, Color and ParentColor are written
  std::string_view ancestor = kWholeFormAncestor;  // the component's AncestorClass
  bool need_components = true;  // a form without components of its own stops the run
};
void ExtractWholeForm(LineList& lines, JobFields& job, const WholeFormOptions& options);

// Fills job.Facts for a run without job.WholeForm, on the form text as the
// form text writer writes it (before ExtractComponent edits it): the form's
// events and listed properties, none of which the first component's
// resource holds, and the controls placed on the first component. Never
// throws; a text without components leaves the facts empty.
void GatherFormFacts(const LineList& lines, JobFields& job);

// True when the form property `name` (any letter case) is one that the
// whole-form component carries over.
bool IsCarriedFormProperty(std::string_view name);

}  // namespace navro

#endif  // FORMCONV_WHOLE_FORM_EXTRACTION_H_
