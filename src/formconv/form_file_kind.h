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

// True when `content`, the start of a form file, is a binary form file whose
// line ends a text transfer converted: the 16-bit resource header begins
// FF 0A 00 (type 10 by number), and with its line feed turned into CR LF it
// begins FF 0D 0A 00. Looks at the first four bytes only.
bool HasConvertedLineEnds(std::string_view content);

}  // namespace navro

#endif  // FORMCONV_FORM_FILE_KIND_H_
