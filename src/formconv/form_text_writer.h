// The writer behind ObjectResourceToText (form_text.h), shared by the two
// files that define its members: form_text_writer.cc writes the records of
// the Delphi 1 form stream, form_text_writer_later.cc the values and object
// flags that only the 32-bit versions write. Nothing else includes this.
// Byte layouts: doc/binary_form.md; the text layout: form_text_writer.cc.
#ifndef FORMCONV_FORM_TEXT_WRITER_H_
#define FORMCONV_FORM_TEXT_WRITER_H_

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formconv/form_stream_reader.h"
#include "platform/stream.h"

namespace navro {

class FormTextWriter {
 public:
  FormTextWriter(std::string_view form_stream, Stream& target) : in_(form_stream), target_(target) {
    out_.reserve(kFlushSize + 4096);
  }

  // Writes the text of the whole form stream to the target. Throws as
  // ObjectResourceToText documents.
  void Run();

  // Whether the stream held a value or an object flag byte of the later
  // versions; known once Run has returned.
  bool saw_later_content() const { return saw_later_content_; }

 private:
  // Output goes to the target in blocks of about this size.
  static constexpr size_t kFlushSize = 64 * 1024;

  // The records of the Delphi 1 form stream (form_text_writer.cc). `depth`
  // counts the objects, lists and collections open around a value, the root
  // object as 1; `indent` is the blanks before the line that holds it.
  void WriteObject(size_t level, int depth);
  void WriteObjectNames();
  // Property lines at `indent` up to the end byte, for objects and
  // collection items alike; in the header so that both files inline it. A
  // record that follows is told from the end byte by its first byte, the
  // length of its (never empty) name.
  void WriteProperties(size_t indent, int depth) {
    while (uint8_t length = in_.ReadByte()) {
      std::string_view property_name = in_.ReadBytes(length);
      Indent(indent);
      out_.append(property_name);
      out_.append(" = ");
      WriteValue(in_.ReadByte(), indent, depth);
      EndLine();
    }
  }
  void WriteValue(uint8_t tag, size_t indent, int depth);
  void WriteString(std::string_view text);
  void WriteHex(std::string_view bytes);
  void WriteBinary(size_t indent);
  void WriteSet();

  // The later versions (form_text_writer_later.cc): the header of an object
  // that begins with a flag byte, and the value tags beyond Delphi 1's.
  void WriteFlaggedHeader();
  void WriteLaterValue(uint8_t tag, size_t indent, int depth);
  void WriteCollection(size_t indent, int depth);
  void WriteWideString(std::u16string_view units);
  void WriteNumber(const uint8_t (&extended)[10]);

  template <typename Int>
  void WriteInteger(Int value) {
    char digits[24];  // the longest is INT64_MIN's 20 characters
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, result.ptr);
  }

  void Indent(size_t blanks) { out_.append(blanks, ' '); }
  void EndLine() {
    out_.append("\r\n");
    FlushIfFull();
  }
  void FlushIfFull() {
    if (out_.size() >= kFlushSize) Flush();
  }
  void Flush() {
    target_.Write(out_.data(), out_.size());
    out_.clear();
  }

  FormStreamReader in_;
  Stream& target_;
  std::string out_;
  bool saw_later_content_ = false;
};

}  // namespace navro

#endif  // FORMCONV_FORM_TEXT_WRITER_H_
