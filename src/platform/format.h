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

}  // namespace navro

#endif  // PLATFORM_FORMAT_H_
