// The text formatter: fills "%s" and "%d" placeholders of a template in order.
#ifndef PLATFORM_FORMAT_H_
#define PLATFORM_FORMAT_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace navro {

using FormatArg = std::variant<std::string_view, long long>;

// Each "%s" takes the next argument as text, each "%d" the next as a decimal
// number; "%%" is a percent sign. A placeholder without an argument stays as
// it is written.
std::string Format(std::string_view templ, std::initializer_list<FormatArg> args);

// `text` as a terminal may show it: every control character (codes 0 to 31
// and 127) as a backslash, an x and two capital hexadecimal digits (ESC as
// \x1B), so that names taken from a form file cannot drive the terminal;
// but `line_break`, when it is not 0, becomes a line feed.
std::string ShowControlCharacters(std::string_view text, char line_break = '\0');

}  // namespace navro

#endif  // PLATFORM_FORMAT_H_
