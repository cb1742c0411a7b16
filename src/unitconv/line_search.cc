#include "unitconv/line_search.h"

#include "common/case_folding.h"
#include "common/show_msg.h"
#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/message_box.h"

namespace navro {

int UnitEditor::FindLine(std::string_view key, int first, int last, unsigned flags) const {
  if (!key.empty()) {
    for (int i = first; i <= last; ++i) {
      std::string_view line = lines_.Get(i);
      // Equal texts contain each other, so the whole-line test alone decides.
      bool match = (flags & lfWholeLine) ? SameTextAscii(line, key)
                                         : FindIgnoringCase(line, key) != std::string::npos;
      if (match) return i;
    }
  }
  if (flags & lfMustExist) ReportMissingLine(key);
  return -1;
}

void UnitEditor::ReportMissingLine(std::string_view key) const {
  ShowMsg(Format("Line \"%s\" not found in %s.", {UpperCase(key), job_.SourceUnit}), kMbIconError);
  // The form stage has already written the component's resource; without the
  // unit it is of no use, and the run should leave no target file behind.
  DeleteFile(ChangeFileExt(job_.TargetUnit, ".res"));
  Abort();
}

int UnitEditor::DeleteFoundLine(int index) {
  if (index != -1) {
    lines_.Delete(index);
    --section_end_;
  }
  return index;
}

}  // namespace navro
