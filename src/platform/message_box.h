// The modal message box: the only way the program speaks to its user. On a
// system with real message boxes it is the system's; elsewhere a plain-text
// stand-in on the terminal (message_box_posix.cc).
#ifndef PLATFORM_MESSAGE_BOX_H_
#define PLATFORM_MESSAGE_BOX_H_

#include <string>

namespace navro {

// Style flags and button identifiers, with the values the system gives them.
constexpr unsigned kMbOk = 0x0000;
constexpr unsigned kMbYesNo = 0x0004;
constexpr unsigned kMbIconError = 0x0010;
constexpr unsigned kMbIconQuestion = 0x0020;
constexpr unsigned kMbIconWarning = 0x0030;
constexpr unsigned kMbIconInformation = 0x0040;
constexpr unsigned kMbDefButton2 = 0x0100;
constexpr unsigned kMbSystemModal = 0x1000;
constexpr int kIdOk = 1;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// Which character of the text ends a line of the box.
enum class LineBreak { kCarriageReturn, kLineFeed };

// Shows a modal box with no owner window and returns the button chosen. On a
// terminal every control character other than the line breaks is shown
// escaped, so text taken from input files cannot drive the terminal.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned style,
                   LineBreak line_break = LineBreak::kCarriageReturn);

}  // namespace navro

#endif  // PLATFORM_MESSAGE_BOX_H_
