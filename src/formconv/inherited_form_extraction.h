// A form that inherits from another form, as a component that derives from
// the component written for that ancestor form: its resource holds what the
// form's own file holds, the differences, read over what the ancestor
// component's constructor loaded.
#ifndef FORMCONV_INHERITED_FORM_EXTRACTION_H_
#define FORMCONV_INHERITED_FORM_EXTRACTION_H_

#include "common/conversion_job.h"

namespace navro {

class LineList;

// The editing part of ConvertForm with job.AncestorUnit, on the form text as
// the form text writer writes it: fills FormClass, FormName, ComponentClass
// (job.GivenClass, else FormClass + "Panel"), AncestorClass
// (job.AncestorComponentClass), IsControl (true) and Facts, and leaves in
// `lines` the component's text: the form's root with its keyword and flags,
// the class ComponentClass, the properties a panel carries as they stand,
// its client size where the form stores one and ParentFont = False where a
// font property is carried; then every component of the form unchanged,
// flags and positions kept.
// Reports and aborts (EAbort) when the form has no name, when it does not
// inherit (neither its root carries the inherited flag nor its class is
// among job.DerivedFormClasses), and when an object with the inherited flag
// outside a frame's instance is none of job.AncestorObjects.
void ExtractInheritedForm(LineList& lines, JobFields& job);

}  // namespace navro

#endif  // FORMCONV_INHERITED_FORM_EXTRACTION_H_
