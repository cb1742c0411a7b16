// Fuzz target: the round trip of a form file. The reader must accept exactly
// the streams that the format allows, refusing the others with the documented
// exception; and a stream it accepts, written as text and read back, must give
// the same bytes whenever its values lie in the class the text carries
// without loss.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "form_stream_check.h"
#include "formconv/form_text.h"
#include "platform/exceptions.h"
#include "platform/memory_stream.h"

namespace {

using navro::fuzz::Fail;

std::string LittleEndian32(size_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

// The header the writer must put in front of `form_stream`.
std::string ExpectedHeader(const std::string& root_class, size_t stream_size) {
  std::string header = "\xFF\x0A";
  header.push_back('\0');
  for (char c : root_class.substr(0, 63)) header.push_back(c >= 'a' && c <= 'z' ? c - 32 : c);
  header.push_back('\0');
  header.append("\x30\x10");
  header.append(LittleEndian32(stream_size));
  return header;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  navro::fuzz::StreamVerdict verdict = navro::fuzz::CheckFormResource(input);
  navro::MemoryStream source(input), text;
  navro::FormStreamFacts facts;
  try {
    navro::ObjectResourceToText(source, text, &facts);
  } catch (const navro::Exception& e) {
    if (verdict.accepted()) {
      Fail(std::string("a valid form file was refused: ") + e.ClassName() + " " + e.what());
    }
    if (verdict.error_class != e.ClassName() || verdict.error_message != e.what()) {
      Fail("expected " + verdict.error_class + " \"" + verdict.error_message + "\", got " +
           e.ClassName() + " \"" + e.what() + "\"");
    }
    return 0;
  }
  if (!verdict.accepted()) {
    Fail("an invalid form file was accepted; expected " + verdict.error_class + " \"" +
         verdict.error_message + "\"");
  }
  if (facts.later_format != verdict.later_content) Fail("the report of later content is wrong");
  navro::MemoryStream text_source(text.Bytes()), resource;
  try {
    navro::ObjectTextToResource(text_source, resource);
  } catch (const navro::Exception& e) {
    if (verdict.lossless) {
      Fail(std::string("the text of a lossless stream does not read back: ") + e.ClassName() + " " +
           e.what());
    }
    return 0;
  }
  if (!verdict.lossless) return 0;
  std::string_view stream = std::string_view(input).substr(
      verdict.stream_begin, verdict.stream_end - verdict.stream_begin);
  std::string expected = ExpectedHeader(verdict.root_class, stream.size());
  expected.append(stream);
  if (resource.Bytes() != expected) Fail("the round trip changed a lossless stream");
  return 0;
}
