// Fuzz target: form text bytes to a resource. Any input must end in a
// resource or in one of the documented exceptions. A resource that the reader
// produced must itself be a valid form file whose text, read again, gives the
// same resource whenever its values lie in the class the text carries
// without loss.
#include <cstddef>
#include <cstdint>
#include <string>

#include "form_stream_check.h"
#include "formconv/form_text.h"
#include "platform/exceptions.h"
#include "platform/memory_stream.h"

namespace {

using navro::fuzz::Fail;

std::string ToText(const std::string& resource) {
  navro::MemoryStream source(resource), text;
  try {
    navro::ObjectResourceToText(source, text);
  } catch (const navro::Exception& e) {
    Fail(std::string("the resource the reader wrote does not convert back: ") + e.ClassName() +
         " " + e.what());
  }
  return text.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  navro::MemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  navro::MemoryStream resource;
  try {
    navro::ObjectTextToResource(source, resource);
  } catch (const navro::Exception&) {
    if (!resource.Bytes().empty()) Fail("a refused text left bytes in the resource");
    return 0;
  }
  navro::fuzz::StreamVerdict verdict = navro::fuzz::CheckFormResource(resource.Bytes());
  if (!verdict.accepted()) {
    Fail("the reader wrote a resource that is not a valid form file: " + verdict.error_message);
  }
  if (verdict.stream_end != resource.Bytes().size()) Fail("bytes behind the root object's end");
  std::string text = ToText(resource.Bytes());
  if (!verdict.lossless) return 0;
  navro::MemoryStream again_source(text), again;
  try {
    navro::ObjectTextToResource(again_source, again);
  } catch (const navro::Exception& e) {
    Fail(std::string("the text of a lossless resource does not read back: ") + e.ClassName() + " " +
         e.what());
  }
  if (again.Bytes() != resource.Bytes())
    Fail("the text of a lossless resource read back differently");
  return 0;
}
