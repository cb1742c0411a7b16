/*
 * Puts the program's caption on its boxes; ReportAndAbort never returns, because Abort throws once
 * the box is closed.
 */
#include "common/show_msg.h"

#include "platform/exceptions.h"
#include "platform/message_box.h"

namespace navro {

const char kNavroCaption[] = "Navro V2.02";

int ShowMsg(const std::string& text, unsigned style) {
  return ShowMessageBox(text, kNavroCaption, style);
}

void ReportAndAbort(const std::string& text, unsigned style) {
  ShowMsg(text, style);
  Abort();
}

}  // namespace navro
