// The message box on a terminal. A box is printed as its caption with the kind
// of icon, its text line by line and its buttons. Information goes to standard
// output, everything else to standard error. A Yes/No box reads one line from
// standard input: "y" or "yes" in any letter case is Yes, anything else (an
// empty line, the end of input) is No.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/format.h"
#include "platform/message_box.h"

namespace navro {

namespace {

const char* IconKind(unsigned style) {
  switch (style & 0x00F0) {
    case kMbIconError:
      return "Error";
    case kMbIconQuestion:
      return "Question";
    case kMbIconWarning:
      return "Warning";
    case kMbIconInformation:
      return "Information";
    default:
      return "Message";
  }
}

bool ReadYes() {
  std::string line;
  char c;
  while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') line += c;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  for (char& ch : line) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return line == "y" || line == "yes";
}

}  // namespace

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned style,
                   LineBreak line_break) {
  FILE* out = (style & 0x00F0) == kMbIconInformation ? stdout : stderr;
  std::string box = ShowControlCharacters(caption) + ": " + IconKind(style) + "\n" +
                    ShowControlCharacters(text, line_break == LineBreak::kLineFeed ? '\n' : '\r') +
                    "\n";
  if ((style & 0x000F) != kMbYesNo) {
    box += "[OK]\n";
    std::fputs(box.c_str(), out);
    std::fflush(out);
    return kIdOk;
  }
  bool no_is_default = (style & 0x0F00) == kMbDefButton2;
  box += no_is_default ? "Yes or No? [y/N] " : "Yes or No? [Y/n] ";
  std::fputs(box.c_str(), out);
  std::fflush(out);
  bool yes = ReadYes();
  if (!::isatty(STDIN_FILENO)) {
    // The answer was not echoed by a terminal; end the prompt's line.
    std::fputs(yes ? "y\n" : "n\n", out);
    std::fflush(out);
  }
  return yes ? kIdYes : kIdNo;
}

}  // namespace navro
