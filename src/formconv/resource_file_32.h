// The 32-bit resource file around a form stream, the resource file that the
// compilers and linkers of the 32-bit versions (and Free Pascal) take.
// Byte layout: doc/binary_form.md.
#ifndef FORMCONV_RESOURCE_FILE_32_H_
#define FORMCONV_RESOURCE_FILE_32_H_

#include <span>
#include <string_view>

namespace navro {

class Stream;

// Writes a 32-bit resource file holding `form_stream` as its one resource to
// `target`: the empty entry that marks the file's format, then one entry of
// type 10 named as ResourceName names it (in UTF-16, bytes 128-255 taken as
// Windows-1252), then the form stream, padded to a multiple of four bytes.
// Throws EWriteError "Stream write error" when a write falls short.
void WriteResource32(Stream& target, std::string_view form_stream);
// The same for a form stream given in pieces, as WriteResource takes them.
void WriteResource32(Stream& target, std::span<const std::string_view> pieces);

// True when `data`, the start of a file, begins as a 32-bit resource file
// does: with the empty entry's sizes (0 and 32) and its type and name, the
// ordinal 0 each.
bool IsResourceFile32(std::string_view data);

// The form stream of the 32-bit resource file `file`: the data of its first
// form resource, an entry of type 10 given by number whose data begins with
// the signature "TPF0". The entries are taken in turn, each beginning at a
// multiple of four bytes; nothing behind the form resource is looked at.
// Throws EReadError "Damaged 32-bit resource file: the entry at offset %d
// ..." when the file ends inside an entry's header or data or a header is
// shorter than its fixed fields, and EInvalidImage "No form resource in the
// 32-bit resource file" when no entry is a form resource.
std::string_view FormStreamOfResource32(std::string_view file);

}  // namespace navro

#endif  // FORMCONV_RESOURCE_FILE_32_H_
