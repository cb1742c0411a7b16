/*
 * Builds its result in one pass over the input: one function fills a template, the other makes
 * control characters visible.
 */
#include "platform/format.h"

#include <vector>

namespace navro {

std::string Format(std::string_view templ, std::initializer_list<FormatArg> args) {
  std::vector<FormatArg> values(args);
  size_t next = 0;
  std::string out;
  out.reserve(templ.size() + 32);
  for (size_t i = 0; i < templ.size(); ++i) {
    char c = templ[i];
    if (c != '%' || i + 1 >= templ.size()) {
      out += c;
      continue;
    }
    char kind = templ[i + 1];
    if (kind == '%') {
      out += '%';
      ++i;
    } else if ((kind == 's' || kind == 'd') && next < values.size()) {
      const FormatArg& arg = values[next++];
      // The argument's own type decides how it is written; the letter only marks the place.
      if (const auto* text = std::get_if<std::string_view>(&arg)) {
        out += *text;
      } else {
        out += std::to_string(std::get<long long>(arg));
      }
      ++i;
    } else {
      // Only the percent sign is copied here; the next round copies the letter, so an unmatched
      // "%d" comes out whole.
      out += c;
    }
  }
  return out;
}

std::string ShowControlCharacters(std::string_view text, char line_break) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + 16);
  for (unsigned char c : text) {
    // Tested before the control range, or a carriage return chosen as the line break would come
    // out as \x0D.
    if (line_break != '\0' && c == static_cast<unsigned char>(line_break)) {
      out += '\n';
    } else if (c < 32 || c == 127) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace navro
