// The component's own name in its methods: the form's first component became
// the component class itself, so its field is gone and the code that named it
// must name Self instead; and so must the code that named the form through
// the form variable, which is gone too.
#ifndef UNITCONV_SELF_REFERENCE_H_
#define UNITCONV_SELF_REFERENCE_H_

#include <cstddef>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "common/line_list.h"
#include "unitconv/code_uses.h"

namespace navro {

// Replaces by "Self" each use of the identifiers `name` and `second_name`
// (any letter case; an empty one is not looked for) as code in the methods of
// class `component_class` that the implementation section of `lines` holds:
// routines headed procedure, function, constructor or destructor
// `component_class`.X, with the routines nested in them. Left as they are:
// comments, directives and strings; a name right after a "." (another
// object's member); asm blocks; in routines that declare a name themselves,
// as a parameter or in their own declarations (with the routines nested in
// them), that name; and every routine that is no method of the class, since
// it has no Self. Only lines with a use change, and in them only the bytes of
// the identifier (an escaped &name included). One pass, linear in the size of
// the text. Returns the number of uses replaced. With `name_selves`, adds
// the place (line, column in the rewritten line) of each Self that replaced
// `name`, in the order of the text.
// The conversion does this inside the one scan that also finds the review
// places (ReplaceSelvesAndFindReviewPlaces); this is the rule on its own,
// the reference that the tests and the unit source fuzz target hold that
// scan to.
int ReplaceSelfReferences(LineList& lines, std::string_view component_class, std::string_view name,
                          std::string_view second_name = {},
                          std::vector<std::pair<int, size_t>>* name_selves = nullptr);

// Replaces by "Self" the bytes of each of `uses` (of `lines`, in the order of
// the text). With `name_selves`, adds the place (line, column in the
// rewritten line) of each Self that replaced a use of name index `name`.
void ReplaceUsesBySelf(LineList& lines, std::span<const CodeUse> uses, size_t name = 0,
                       std::vector<std::pair<int, size_t>>* name_selves = nullptr);

}  // namespace navro

#endif  // UNITCONV_SELF_REFERENCE_H_
