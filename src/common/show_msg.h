// ShowMsg and the report-and-abort path shared by every stage.
#ifndef COMMON_SHOW_MSG_H_
#define COMMON_SHOW_MSG_H_

#include <string>

namespace navro {

// The caption of every box the program shows itself.
extern const char kNavroCaption[];  // "Navro V2.02"

// Shows one modal box (lines end at carriage returns) and returns the button
// pressed (kIdYes, kIdNo, kIdOk of platform/message_box.h).
int ShowMsg(const std::string& text, unsigned style);

// Shows the message, then raises the silent abort (EAbort).
[[noreturn]] void ReportAndAbort(const std::string& text, unsigned style);

}  // namespace navro

#endif  // COMMON_SHOW_MSG_H_
