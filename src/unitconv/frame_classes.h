// The classes of a unit source that derive from TFrame. A frame's form file
// stores the frame's own size, while a form's stores the size of its window
// with the window frame around its client area.
#ifndef UNITCONV_FRAME_CLASSES_H_
#define UNITCONV_FRAME_CLASSES_H_

#include <string>
#include <string_view>
#include <vector>

namespace navro {

class Stream;

// The names of the classes declared in the interface section of the unit
// source `text` as "Name = class(TFrame" (the ancestor also unit-qualified,
// Forms.TFrame), in their order. Comments, directives and strings are
// skipped. Sets `*complete` false when the text ended before the interface
// section did and more text may add a class.
std::vector<std::string> InterfaceFrameClasses(std::string_view text, bool* complete);

// The same for the source read from `source`, of which no more is read than
// the interface section. Lets the stream's read errors pass.
std::vector<std::string> InterfaceFrameClasses(Stream& source);

}  // namespace navro

#endif  // UNITCONV_FRAME_CLASSES_H_
