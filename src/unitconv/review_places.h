// The places of a generated component unit that a component cannot carry as
// they stand, for the user to review by hand: what forms have and controls
// lack, the form variable the unit no longer declares, controls placed on a
// component that cannot show them, and what of the form itself (its title,
// events and behaviour) the component does not carry.
#ifndef UNITCONV_REVIEW_PLACES_H_
#define UNITCONV_REVIEW_PLACES_H_

#include <span>
#include <string>
#include <string_view>
#include <utility>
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
// - Caption used so in such a method, where it named the form's title (not
//   after a Self that stands for the first component, `rewrite`);
// - without job.WholeForm, the class header, when job.AncestorClass is a
//   standard class that cannot hold controls and job.Facts counts controls
//   placed on it, or when it can but some of the controls after it on the
//   form lie outside its stored bounds;
// - each of the form's events that the resource does not carry (but
//   OnCreate = FormCreate and OnDestroy = FormDestroy when `rewrite` says
//   their bodies moved), at the handler's declaration in the class, else at
//   the class header; and each listed form property, at the class header.
// `look_for_uses` false skips the first three kinds: for a caller that knows
// that neither the form variable nor any of ReviewedNames stands in the
// unit.
// What the rewriting did that the review must know: which of the form's
// create and destroy handlers became the constructor's and the destructor's
// bodies, and where a Self stands for the first component's name (line and
// column, in the order of the text), whose Self.Caption was no title.
struct RewriteFacts {
  bool create_moved = false;
  bool destroy_moved = false;
  std::vector<std::pair<int, size_t>> component_selves;
};

std::vector<ReviewPlace> FindReviewPlaces(const LineList& lines, const JobFields& job,
                                          std::string_view form_variable, bool look_for_uses = true,
                                          const RewriteFacts& rewrite = {});

// What ReplaceSelfReferences(lines, job.ComponentClass, job.ComponentName,
// form_variable) does to `lines`, then what FindReviewPlaces of the
// rewritten lines returns (the component's Selves, rewrite.component_selves,
// found here), from one scan of the text.
std::vector<ReviewPlace> ReplaceSelvesAndFindReviewPlaces(LineList& lines, const JobFields& job,
                                                          std::string_view form_variable,
                                                          const RewriteFacts& rewrite);

// The members that forms have and controls lack, as the list spells them.
std::span<const std::string_view> FormOnlyMembers();

// FormOnlyMembers and Caption: the names whose uses the review looks for.
std::span<const std::string_view> ReviewedNames();

// The places as a compiler lists them, "FILE:LINE: TEXT" a line, FILE being
// job.TargetUnit, with control characters shown as escapes so that names
// from the input cannot drive a terminal.
std::string ReviewList(const std::vector<ReviewPlace>& places, const JobFields& job);

}  // namespace navro

#endif  // UNITCONV_REVIEW_PLACES_H_
