// The objects of a form stream that the first-component edit leaves as they
// are: the first component's own components and the form's components after
// it. Where their text would read back to the very bytes they came from,
// they go to the component's stream as those bytes, and only an outline of
// the form goes through the text and its edit.
#ifndef FORMCONV_UNTOUCHED_OBJECTS_H_
#define FORMCONV_UNTOUCHED_OBJECTS_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "formconv/form_text.h"

namespace navro {

struct UntouchedObjects {
  // The form stream with what the edit and the review read of it: the form's
  // and the first component's headers and properties whole, and of every
  // other object its header and the properties the review looks at (its
  // events; of the form's components their place, size and Align; of the
  // first component's own components their size). Its text is the form's
  // text less the lines of the other properties, so it edits and reviews as
  // the whole text would.
  std::string outline;
  // In the form stream: the first component's own components, without the
  // 0 that ends their list, and the form's components after the first,
  // without the 0 that ends the form's list.
  std::string_view children;
  std::string_view followers;
  // The length of the text of the whole form stream.
  size_t text_size = 0;
};

// The untouched objects of `form_stream`, when the form has a component,
// nothing in the stream is of the later versions, and every untouched
// object's text would read back by Delphi 1's rules to the bytes it stands
// in; nothing otherwise (also for a stream the text writer would refuse),
// and the form goes the way of its whole text.
std::optional<UntouchedObjects> FindUntouchedObjects(std::string_view form_stream);

// The component's form stream for `edited_outline`, the outline's text as
// the first-component edit left it, in the order of the stream: the stream
// that text reads into (by `rules`) up to the end of its root's properties,
// the first component's own components, the form's later components, and
// the end of the root's list of components, as the edited text of the whole
// form would read. The first and the last piece lie in `storage`. Throws as
// FormTextToStream.
std::array<std::string_view, 4> ComponentStreamPieces(std::string_view edited_outline,
                                                      FormTextRules rules,
                                                      const UntouchedObjects& untouched,
                                                      std::string& storage);

}  // namespace navro

#endif  // FORMCONV_UNTOUCHED_OBJECTS_H_
