// CheckParams: the first stage. Gives both unit names the extension ".pas",
// makes sure the source pair exists and differs from the target, and asks
// before an existing target unit is replaced.
#include <initializer_list>
#include <string>

#include "common/show_msg.h"
#include "driver/navro_job.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/message_box.h"

namespace navro {

namespace {

// The first of `names` that exists, in the spelling given or, where names
// are case-sensitive, in another letter case; empty when none does.
std::string FirstExisting(std::initializer_list<std::string> names) {
  for (const std::string& name : names) {
    std::string found = FindFileAnyCase(name);
    if (!found.empty()) return found;
  }
  return {};
}

// True when writing the target's unit or resource file would write into one
// of the source files under another name (a link, or "./unit1" for "unit1").
bool TargetOverlapsSource(const std::string& source_unit, const std::string& form_file,
                          const std::string& target_unit) {
  const std::string sources[] = {source_unit, form_file};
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
  // Lazarus keeps units as ".pp" too and forms as ".lfm"; a Delphi name is
  // taken first. Units copied from systems that ignore letter case may be
  // spelled in another one.
  std::string unit = FirstExisting({SourceUnit, ChangeFileExt(SourceUnit, ".pp")});
  if (!unit.empty()) SourceUnit = unit;
  FormFile = ChangeFileExt(SourceUnit, ".dfm");
  std::string form_file =
      unit.empty() ? std::string() : FirstExisting({FormFile, ChangeFileExt(SourceUnit, ".lfm")});
  if (form_file.empty()) {
    ReportAndAbort(Format("File %s and/or %s not found.", {SourceUnit, FormFile}), kMbIconError);
  }
  FormFile = form_file;
  TargetUnit = ChangeFileExt(TargetUnit, ".pas");
  if (TargetUnit == SourceUnit || TargetOverlapsSource(SourceUnit, FormFile, TargetUnit)) {
    ReportAndAbort("Target unit = source unit.", kMbIconError);
  }
  if (!FileExists(TargetUnit)) return;
  int answer = ShowMsg(TargetUnit + " already exists.\rAre you sure you want to replace it?",
                       kMbYesNo | kMbIconQuestion | kMbDefButton2);
  if (answer != kIdYes) ReportAndAbort("Operation aborted.", kMbIconWarning);
}

}  // namespace navro
