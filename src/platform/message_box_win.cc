// The message box on Windows: the system's own modal box, with no owner
// window, the caption, text and style flags as given, and the button the user
// pressed as the result. The system draws the line breaks itself.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "platform/message_box.h"

namespace navro {

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned style,
                   LineBreak /*line_break*/) {
  // The box ends the text at its first NUL, as the system's strings do.
  return ::MessageBoxA(nullptr, text.c_str(), caption.c_str(), style);
}

}  // namespace navro
