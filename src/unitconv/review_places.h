// The places of a generated component unit that a component cannot carry as
// they stand, for the user to review by hand: what forms have and controls
// lack, the form variable the unit no longer declares, and controls placed
// on a component that cannot show them.
#ifndef UNITCONV_REVIEW_PLACES_H_
#define UNITCONV_REVIEW_PLACES_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/conversion_job.h"
#include "common/line_list.h"

namespace navro {

struct ReviewPlace {
  int line;  // from 1
  std::string text;
};

// The places of the component unit `lines` (after every rewriting step), in
// the order of the lines and, on one line, of their first use:
// - each member of forms that controls lack (Close, ShowModal, ...) used as
//   code in a method of the class job.ComponentClass, unqualified or right
//   after "Self.", unless the class or that routine declares it: one place
//   per line and member;
// - each line that uses `form_variable` (the deleted form variable, empty
//   when the unit had none) as code outside those methods;
// - the class header, when job.AncestorClass is a standard class that cannot
//   hold controls and job.FollowingControls controls were placed on it.
// `look_for_uses` false skips the first two kinds: for a caller that knows
// that neither the form variable nor any of FormOnlyMembers stands in the
// unit.
std::vector<ReviewPlace> FindReviewPlaces(const LineList& lines, const JobFields& job,
                                          std::string_view form_variable,
                                          bool look_for_uses = true);

// The members that forms have and controls lack, as the list spells them.
std::span<const std::string_view> FormOnlyMembers();

// The places as a compiler lists them, "FILE:LINE: TEXT" a line, FILE being
// job.TargetUnit, with control characters shown as escapes so that names
// from the input cannot drive a terminal.
std::string ReviewList(const std::vector<ReviewPlace>& places, const JobFields& job);

}  // namespace navro

#endif  // UNITCONV_REVIEW_PLACES_H_
