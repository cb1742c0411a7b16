// The edits of a form unit whose form inherits from another form, converted
// over the component unit written for that ancestor form: which entry of the
// uses clause names the ancestor form's unit, which others name the units of
// forms further up, and the inherited calls that the moved create and destroy
// handlers no longer make.
#ifndef UNITCONV_ANCESTOR_UNIT_EDITS_H_
#define UNITCONV_ANCESTOR_UNIT_EDITS_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/line_list.h"
#include "unitconv/component_units.h"

namespace navro {

struct AncestorUsesPlan {
  // The entry whose unit declares the form's ancestor form class: the
  // component unit takes its place. -1 when no entry's unit stands beside
  // the source: the component unit is added at the clause's end.
  int replaced = -1;
  // The other entries whose units declare a form class further up the
  // form's ancestry, as far up as `levels` component units mirror it.
  std::vector<int> ancestor_form_units;
};

// Plans the uses edit for the form class `form_class` of the unit whose
// interface declares `classes` and has the uses clause `clause`; the units
// the entries name are looked for in `folder` (the source unit's).
AncestorUsesPlan PlanAncestorUses(const UsesClause& clause,
                                  const std::vector<DeclaredClass>& classes,
                                  std::string_view form_class, const std::string& folder,
                                  size_t levels);

// Removes from the lines of `body` from `from` on (statements of one block,
// starting outside comments) every statement that is `inherited` alone, in
// any letter case, with its ";"; a line left without code goes too. Returns
// how many were removed.
int RemoveInheritedCalls(LineList& body, int from);

// The review texts of the ancestor edits.
std::string AddedUnitReview(std::string_view unit_name);
std::string AncestorFormUnitReview(std::string_view entry);
// `handler` FormCreate (the constructor) or FormDestroy (the destructor).
std::string RemovedInheritedReview(std::string_view handler, bool destructor);

}  // namespace navro

#endif  // UNITCONV_ANCESTOR_UNIT_EDITS_H_
