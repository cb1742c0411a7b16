// What a form that inherits from another form takes from its ancestors: the
// names of the objects that the ancestors' component resources hold, and the
// objects of the form's text that come from an ancestor.
#ifndef FORMCONV_ANCESTOR_OBJECTS_H_
#define FORMCONV_ANCESTOR_OBJECTS_H_

#include <string>
#include <string_view>
#include <vector>

namespace navro {

class LineList;

// The names of every object of the form stream that the resource file
// `file` holds (a 16-bit or a 32-bit resource file, whole), the root's
// first, then in the order of the stream; unnamed objects give none. Throws
// EInvalidImage or EReadError as the form stream's readers do when the file
// holds no sound form stream.
std::vector<std::string> ResourceObjectNames(std::string_view file);

// The objects of form text (as the form text writer lays it out, the form's
// header at line 0) that come from an ancestor form.
struct InheritedObjects {
  bool root = false;  // the form's own header is an inherited one
  // The names of the other objects with the keyword inherited, in the order
  // of the text; the objects inside a frame's instance (inline) are the
  // frame's and are not among them.
  std::vector<std::string> names;
};
InheritedObjects FindInheritedObjects(const LineList& lines);

// The first of `wanted` that is not among `held`, letter case aside; empty
// when each is there.
std::string FirstNotHeld(const std::vector<std::string>& wanted,
                         const std::vector<std::string>& held);

}  // namespace navro

#endif  // FORMCONV_ANCESTOR_OBJECTS_H_
