// Form files of either kind, binary (a resource holding a form stream) or
// form text, read into the resource that holds their form stream.
#ifndef FORMCONV_FORM_FILE_H_
#define FORMCONV_FORM_FILE_H_

#include <memory>
#include <string>
#include <string_view>

namespace navro {

class Stream;

// The 16-bit resource of a form file whose whole content is `content`: the
// content itself when it is binary; when it is form text (IsFormText), the
// resource ObjectTextToResource writes for that text, built in memory.
// Throws what ObjectTextToResource throws; a binary content is not checked
// here.
std::string FormFileResource(std::string content);

// A stream that reads the resource of the form file `file` reads from its
// position on: a binary form file (its first byte 0xFF) is read on from
// `file` itself as it goes, with nothing held in memory besides; any other
// file is read whole and goes through FormFileResource. Throws what reading
// `file` and FormFileResource throw; the stream it returns throws what
// `file` throws.
// With `always_text` the file is read as form text whatever it begins with,
// so that a file that is text by its name and holds none gets the text
// reader's error and its line. `was_text`, when given, tells whether the
// file was read as form text.
std::unique_ptr<Stream> FormFileResourceStream(std::unique_ptr<Stream> file,
                                               bool always_text = false, bool* was_text = nullptr);

// What the user is told of the form file `name` when a text transfer
// converted its line ends (HasConvertedLineEnds), with the way to a good copy.
std::string ConvertedLineEndsMessage(std::string_view name);

// Stops the run when the form file `name` is a binary form file whose line
// ends were converted: shows ConvertedLineEndsMessage as an error and raises
// EAbort. Reads the first bytes only, so that the run stops before anything is
// written. A file that cannot be opened passes: the conversion reports it
// where it opens the file.
void RefuseConvertedFormFile(const std::string& name);

}  // namespace navro

#endif  // FORMCONV_FORM_FILE_H_
