// Form text of what only the 32-bit versions write into a form stream: the
// header of an object that begins with a flag byte, and the values of tags 12
// to 21. A part of the form text writer (form_text_writer.cc): the writer
// hands it these records, and it calls the writer back for what they share
// with the Delphi 1 records. Byte layouts: doc/binary_form.md.
#ifndef FORMCONV_FORM_TEXT_WRITER_LATER_H_
#define FORMCONV_FORM_TEXT_WRITER_LATER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formconv/form_stream_reader.h"

namespace navro {

// What the later records need of the form text writer.
class FormTextHost {
 public:
  // Ends the line of text being written.
  virtual void EndLine() = 0;
  // Writes "Name: TClass", or the class alone, of the object whose class
  // name is next in the stream.
  virtual void WriteObjectNames() = 0;
  // Writes property lines at `indent` up to the end byte; `depth` counts the
  // objects, lists, collections and items open around them.
  virtual void WriteProperties(size_t indent, int depth) = 0;
  // Writes a string by the Delphi 1 character rules.
  virtual void WriteString(std::string_view text) = 0;

 protected:
  ~FormTextHost() = default;
};

class LaterFormTextWriter {
 public:
  // `in`, `out` and `host` must outlive the writer.
  LaterFormTextWriter(FormStreamReader& in, std::string& out, FormTextHost& host)
      : in_(in), out_(out), host_(host) {}

  // Writes an object's header, from its keyword through its position, when
  // the next byte in the stream is its flag byte.
  void WriteFlaggedHeader();
  // Writes the value of tag `tag`, 12 to 21, whose payload is next in the
  // stream; `indent` and `depth` as for the host's WriteProperties.
  void WriteValue(uint8_t tag, size_t indent, int depth);

  // Whether anything was written: the stream holds later content.
  bool used() const { return used_; }

 private:
  void WriteCollection(size_t indent, int depth);
  void WriteWideString(std::u16string_view units);
  void WriteNumber(const uint8_t (&extended)[10]);
  void WriteInteger(int64_t value);

  FormStreamReader& in_;
  std::string& out_;
  FormTextHost& host_;
  bool used_ = false;
};

}  // namespace navro

#endif  // FORMCONV_FORM_TEXT_WRITER_LATER_H_
