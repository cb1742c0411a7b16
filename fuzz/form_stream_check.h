// An independent walk over a resource holding a form stream, written from the
// format's grammar (doc/binary_form.md) for the fuzz targets: it predicts
// whether the program's reader accepts the bytes, with which error, and
// whether the form text of the stream reads back to the very same bytes.
#ifndef FUZZ_FORM_STREAM_CHECK_H_
#define FUZZ_FORM_STREAM_CHECK_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace navro::fuzz {

struct StreamVerdict {
  // The exception the reader must raise, or both empty when it must accept.
  std::string error_class;
  std::string error_message;
  // Where the form stream lies in the data: from its signature through the
  // root object's end-of-children byte. Valid when the reader accepts.
  size_t stream_begin = 0;
  size_t stream_end = 0;
  // The root object's class name as stored, its number of children, and
  // whether the first of them has a name.
  std::string root_class;
  int root_children = 0;
  bool first_child_named = false;
  // The first component comes from an ancestor form or is a frame, or some
  // other object that goes into the component (any below the root) comes
  // from an ancestor form and stands outside every frame: the component edit
  // must stop with its report.
  bool ancestor_or_frame = false;
  // The stream holds a value or an object flag that only the 32-bit versions
  // write.
  bool later_content = false;
  // Every value, name and number of the stream lies in the class that the
  // text conversions carry without loss (see IsLossless... in the .cc).
  bool lossless = true;

  bool accepted() const { return error_class.empty(); }
};

// Walks `data` as a resource header followed by a form stream.
StreamVerdict CheckFormResource(std::string_view data);

// A stream that must not reach this point failed a check of a fuzz target:
// prints `what` to standard error and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);

// Points the C streams at /dev/null, for targets whose code prints message
// boxes, without touching descriptor 2, on which libFuzzer and the
// sanitizers report.
void SilenceCStreams();

}  // namespace navro::fuzz

#endif  // FUZZ_FORM_STREAM_CHECK_H_
