// Fuzz target: form file bytes to form text. Any input must end in the text
// or in one of the documented exceptions; a crash, a hang, a leak or a
// sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formconv/form_text.h"
#include "platform/exceptions.h"
#include "platform/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  navro::MemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  navro::MemoryStream text;
  try {
    navro::ObjectResourceToText(source, text);
  } catch (const navro::Exception&) {
    // A refused form file: the run would end in the error report.
  }
  return 0;
}
