// Where names stand as code in a unit's implementation section, and whether
// each use lies in a method of the component class: what the Self rewriting
// and the review of the generated unit both look for.
#ifndef UNITCONV_CODE_USES_H_
#define UNITCONV_CODE_USES_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/line_list.h"

namespace navro {

// At most this many names are looked for in one pass.
constexpr size_t kMaxCodeUseNames = 64;

struct CodeUse {
  enum Qualifier {
    kUnqualified,  // no "." in front
    kSelf,         // right after "Self."
    kOther,        // right after another object's "."
  };

  int line;
  size_t column;
  size_t length;   // of the identifier's bytes, an escaped &name included
  size_t name;     // the index of the name in the list looked for
  bool in_method;  // in a method of the class, or in a routine nested in one
  Qualifier qualifier;
  // Set only by a scan that takes uses of some names for Self (see
  // FindCodeUses): the place of such a use that stands right before the "."
  // in front of this one, which is then kSelf. -1 where there is none.
  int self_line = -1;
  size_t self_column = 0;
};

// The uses of `names` (identifiers, any letter case) as statements' code from
// the implementation section of `lines` on, in the order of the text: in the
// routines (methods of `component_class`, headed procedure, function,
// constructor or destructor `component_class`.X, with the routines nested in
// them, have `in_method` set) and in the unit's initialization, finalization
// or main block. Not uses: comments, directives and strings; asm blocks;
// headings and declarations; and, in a routine that declares a name itself
// (as a parameter, a result, or anywhere in its declarations) and in the
// routines nested in it, that name. Linear in the size of the text.
//
// `as_self` (a bit mask of indices into `names`) names whose unqualified
// uses in methods stand for Self: the qualifier of a use right after such a
// use and a "." is kSelf, as if the text named Self there, and the use
// carries that Self's place (self_line, self_column). A caller that goes on
// to replace those uses by Self reads from this one scan what a scan of the
// replaced text would find. The other uses are what a scan without
// `as_self` finds.
std::vector<CodeUse> FindCodeUses(const LineList& lines, std::string_view component_class,
                                  std::span<const std::string_view> names, uint64_t as_self = 0);

// Which of `names` (the first 64) stand anywhere in `lines` as identifiers,
// in any letter case, comments and strings included: a bit mask of their
// indices. A plain look at the bytes that costs a fraction of reading the
// tokens; FindCodeUses finds no use of a name whose bit is clear. An empty
// name stands nowhere. Linear in the size of the text.
// With `first_only`, the look may end once a name is found: the mask then
// holds the names found so far, and is 0 only where none stands.
uint64_t NamesStanding(const LineList& lines, std::span<const std::string_view> names,
                       bool first_only = false);

}  // namespace navro

#endif  // UNITCONV_CODE_USES_H_
