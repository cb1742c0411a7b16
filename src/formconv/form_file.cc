#include "formconv/form_file.h"

#include <utility>

#include "formconv/form_file_kind.h"
#include "formconv/form_text.h"
#include "platform/memory_stream.h"

namespace navro {

std::string FormFileResource(std::string content) {
  if (!IsFormText(content)) return content;
  MemoryStream text(std::move(content)), resource;
  ObjectTextToResource(text, resource);
  return resource.Bytes();
}

}  // namespace navro
