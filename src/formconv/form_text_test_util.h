// Test helpers for the form conversions: running them on bytes in memory,
// the exception they raise as "Class: message", and the small sample form
// that both directions are checked against.
#ifndef FORMCONV_FORM_TEXT_TEST_UTIL_H_
#define FORMCONV_FORM_TEXT_TEST_UTIL_H_

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_list.h"
#include "formconv/form_text.h"
#include "platform/exceptions.h"
#include "platform/memory_stream.h"

namespace navro::testing {

// A line list holding `lines`, and the lines a list holds: for edits of form
// text compared line by line.
inline LineList ListOf(const std::vector<std::string>& lines) {
  LineList list;
  for (const auto& line : lines) list.Add(line);
  return list;
}

inline std::vector<std::string> LinesOf(const LineList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list.Get(i));
  return lines;
}

// Bytes from a list of byte values, so that arrays can carry comments.
inline std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

// A counted string: a length byte and the text.
inline std::string Counted(std::string_view text) {
  return std::string(1, static_cast<char>(text.size())).append(text);
}

// A resource header named `name` for `form_stream`, then the stream.
inline std::string Resource(std::string_view form_stream, std::string_view name = "TFORM1") {
  std::string bytes = Bytes({0xFF, 0x0A, 0x00});  // type by number: 10
  bytes.append(name).push_back('\0');
  bytes += Bytes({0x30, 0x10});  // memory flags
  uint32_t size = static_cast<uint32_t>(form_stream.size());
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(size >> shift));
  return bytes.append(form_stream);
}

// The form text of the resource `resource`.
inline std::string ResourceToText(const std::string& resource) {
  MemoryStream source(resource), target;
  ObjectResourceToText(source, target);
  return target.Bytes();
}

// The resource file written for `text`, read by `rules`.
inline std::string TextToResource(const std::string& text,
                                  FormTextRules rules = FormTextRules::kLater) {
  MemoryStream source(text), target;
  ObjectTextToResource(source, target, ResourceFormat::k16Bit, rules);
  return target.Bytes();
}

// "Class: message" of the exception that `run` raises, or "no error".
inline std::string ErrorOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const Exception& e) {
    return std::string(e.ClassName()).append(": ").append(e.what());
  }
  return "no error";
}

// The ten bytes of an 80-bit extended number: sign and exponent, significand.
inline std::string Extended(uint16_t sign_exponent, uint64_t significand) {
  std::string bytes;
  for (int shift = 0; shift < 64; shift += 8)
    bytes.push_back(static_cast<char>(significand >> shift));
  bytes.push_back(static_cast<char>(sign_exponent & 0xFF));
  bytes.push_back(static_cast<char>(sign_exponent >> 8));
  return bytes;
}

// The small form that shows the text layout, as text and as form stream.
inline const char kSmallFormText[] =
    "object Form1: TForm1\r\n"
    "  Caption = 'Two'#13#10'lines'\r\n"
    "  Items.Strings = (\r\n"
    "    'One'\r\n"
    "    'Two')\r\n"
    "  object Button1: TButton\r\n"
    "    Left = 8\r\n"
    "    Font.Style = [fsBold, fsItalic]\r\n"
    "  end\r\n"
    "end\r\n";

inline std::string SmallFormStream() {
  return std::string("TPF0")                         // signature
         + Counted("TForm1") + Counted("Form1")      // class, name
         + Counted("Caption") + Bytes({6})           // string
         + Counted("Two\r\nlines")                   //
         + Counted("Items.Strings") + Bytes({1})     // list
         + Bytes({6}) + Counted("One")               //   string
         + Bytes({6}) + Counted("Two") + Bytes({0})  //   string, end of list
         + Bytes({0})                                // end of properties
         + Counted("TButton") + Counted("Button1")   // child: class, name
         + Counted("Left") + Bytes({2, 8})           // int8 8
         + Counted("Font.Style") + Bytes({11})       // set
         + Counted("fsBold") + Counted("fsItalic")   //   members
         + Bytes({0})                                //   end of set
         + Bytes({0, 0})                             // child's ends
         + Bytes({0});                               // end of children
}

}  // namespace navro::testing

#endif  // FORMCONV_FORM_TEXT_TEST_UTIL_H_
