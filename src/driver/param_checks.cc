// CheckParams: the first stage. Gives both unit names the extension ".pas",
// makes sure the source pair exists and differs from the target, and asks
// before an existing target unit is replaced.
#include "common/show_msg.h"
#include "driver/navro_job.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/message_box.h"

namespace navro {

namespace {

// True when writing the target's unit or resource file would write into one
// of the source files under another name (a link, or "./unit1" for "unit1").
bool TargetOverlapsSource(const std::string& source_unit, const std::string& target_unit) {
  const std::string sources[] = {source_unit, ChangeFileExt(source_unit, ".dfm")};
  const std::string targets[] = {target_unit, ChangeFileExt(target_unit, ".res")};
  for (const std::string& target : targets) {
    for (const std::string& source : sources) {
      if (IsSameFile(target, source)) return true;
    }
  }
  return false;
}

}  // namespace

void TNAVRO::CheckParams() {
  if (BadOptions || SourceUnit.empty() || TargetUnit.empty()) {
    ReportAndAbort(
        "Syntax: NAVRO <SourceUnit> <TargetUnit> [PaletteTab]\r\rError: Invalid parameter.",
        kMbIconError);
  }
  SourceUnit = ChangeFileExt(SourceUnit, ".pas");
  std::string form_file = ChangeFileExt(SourceUnit, ".dfm");
  if (!FileExists(SourceUnit) || !FileExists(form_file)) {
    ReportAndAbort(Format("File %s and/or %s not found.", {SourceUnit, form_file}), kMbIconError);
  }
  TargetUnit = ChangeFileExt(TargetUnit, ".pas");
  if (TargetUnit == SourceUnit || TargetOverlapsSource(SourceUnit, TargetUnit)) {
    ReportAndAbort("Target unit = source unit.", kMbIconError);
  }
  if (!FileExists(TargetUnit)) return;
  int answer = ShowMsg(TargetUnit + " already exists.\rAre you sure you want to replace it?",
                       kMbYesNo | kMbIconQuestion | kMbDefButton2);
  if (answer != kIdYes) ReportAndAbort("Operation aborted.", kMbIconWarning);
}

}  // namespace navro
