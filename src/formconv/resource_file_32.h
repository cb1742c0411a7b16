// The 32-bit resource file around a form stream, the resource file that the
// compilers and linkers of the 32-bit versions (and Free Pascal) take.
// Byte layout: doc/binary_form.md.
#ifndef FORMCONV_RESOURCE_FILE_32_H_
#define FORMCONV_RESOURCE_FILE_32_H_

#include <string_view>

namespace navro {

class Stream;

// Writes a 32-bit resource file holding `form_stream` as its one resource to
// `target`: the empty entry that marks the file's format, then one entry of
// type 10 named as ResourceName names it (in UTF-16, bytes 128-255 taken as
// Windows-1252), then the form stream, padded to a multiple of four bytes.
// Throws EWriteError "Stream write error" when a write falls short.
void WriteResource32(Stream& target, std::string_view form_stream);

}  // namespace navro

#endif  // FORMCONV_RESOURCE_FILE_32_H_
