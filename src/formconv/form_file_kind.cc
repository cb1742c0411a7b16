/*
 * Classifies a form file by its leading bytes alone; no content passes both tests, as 0xFF is
 * neither a blank nor a word character.
 */
#include "formconv/form_file_kind.h"

#include "common/case_folding.h"

namespace navro {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

bool IsFormText(std::string_view content) {
  if (content.starts_with(kUtf8ByteOrderMark)) content.remove_prefix(kUtf8ByteOrderMark.size());
  size_t start = 0;
  while (start < content.size() && content[start] >= 1 && content[start] <= ' ') ++start;
  // The word is taken to its full length, so "objects" is compared whole and fails.
  size_t end = start;
  while (end < content.size() && IsWordCharacter(content[end])) ++end;
  const std::string_view word = content.substr(start, end - start);
  return SameTextAscii(word, "object") || SameTextAscii(word, "inherited") ||
         SameTextAscii(word, "inline");
}

bool HasConvertedLineEnds(std::string_view content) {
  // The explicit length keeps the final 0 byte, at which a plain literal would end.
  return content.starts_with(std::string_view("\xFF\r\n\0", 4));
}

}  // namespace navro
