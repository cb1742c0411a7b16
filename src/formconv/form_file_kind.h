// Which kind of form file a file is: binary (a resource holding a form
// stream) or form text, told by its content and never by its name.
#ifndef FORMCONV_FORM_FILE_KIND_H_
#define FORMCONV_FORM_FILE_KIND_H_

#include <string_view>

namespace navro {

// True when `content`, the start of a form file, is form text: its first word,
// after an optional UTF-8 byte order mark and blanks (codes 1 to 32), is
// object, inherited or inline in any letter case, and no letter, digit or "_"
// follows it. A binary form file begins with the byte 0xFF and is never text.
// Looks at no more than the blanks and the first word.
bool IsFormText(std::string_view content);

}  // namespace navro

#endif  // FORMCONV_FORM_FILE_KIND_H_
