// The 16-bit resource container around a form stream: reading the header of
// its first resource, and writing a one-resource file for a form stream.
// Byte layout: doc/binary_form.md.
#ifndef FORMCONV_RESOURCE_FILE_H_
#define FORMCONV_RESOURCE_FILE_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace navro {

class Stream;

// Checks the resource header at the start of `data` (at most its first 79
// bytes are looked at) and returns the offset at which the resource's data,
// the form stream, begins. The offset may lie beyond the end of a truncated
// `data`. The memory flags and size are not checked; the name is not compared.
// Throws EInvalidImage "Invalid stream format" unless `data` begins with 0xFF
// and the type 10.
size_t ReadResourceHeader(std::string_view data);

// The name of the resource that holds `form_stream`: the root object's class
// (the counted string behind the signature, and behind the root's flag byte
// and child position when it has them; at most its first 63 bytes) with a to
// z in capitals and every other byte unchanged. Empty when the stream ends
// before the class.
std::string ResourceName(std::string_view form_stream);

// Writes the resource header for `form_stream` and then `form_stream` itself
// to `target`. The resource is named by ResourceName.
// Throws EWriteError "Stream write error" when a write falls short.
void WriteResource(Stream& target, std::string_view form_stream);

// The same for a form stream given in pieces, written one after the other;
// the first piece holds the root object's header, which names the resource.
void WriteResource(Stream& target, std::span<const std::string_view> pieces);

// The length of the form stream made of `pieces`.
size_t PiecesSize(std::span<const std::string_view> pieces);

}  // namespace navro

#endif  // FORMCONV_RESOURCE_FILE_H_
