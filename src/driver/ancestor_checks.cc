// ReadAncestor: for a form converted over the component unit of its ancestor
// form, finds that unit's component class and the objects its resources
// hold, before anything is written.
#include <string>

#include "common/case_folding.h"
#include "common/show_msg.h"
#include "driver/navro_job.h"
#include "formconv/ancestor_objects.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/message_box.h"
#include "unitconv/component_units.h"

namespace navro {

namespace {

std::string ReadWholeFile(const std::string& name) {
  FileStream file(name, FileStream::kOpenRead);
  std::string bytes;
  char buffer[64 * 1024];
  for (size_t got; (got = file.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
  return bytes;
}

}  // namespace

void TNAVRO::ReadAncestor() {
  if (AncestorUnit.empty()) return;
  AncestorUnit = ChangeFileExt(AncestorUnit, ".pas");
  // As the source unit: a ".pp" where no ".pas" is, and either in another
  // letter case.
  std::string unit = FindFileAnyCase(AncestorUnit);
  if (unit.empty()) unit = FindFileAnyCase(ChangeFileExt(AncestorUnit, ".pp"));
  std::optional<std::vector<ComponentLevel>> chain;
  if (!unit.empty()) chain = ReadComponentChain(unit);
  if (!chain) {
    ReportAndAbort(Format("No component class with a resource in %s.", {AncestorUnit}),
                   kMbIconError);
  }
  std::string resource = FindFileAnyCase(ChangeFileExt(unit, ".res"));
  if (resource.empty()) {
    ReportAndAbort(Format("File %s not found.", {ChangeFileExt(AncestorUnit, ".res")}),
                   kMbIconError);
  }
  AncestorUnit = unit;
  AncestorResource = resource;
  AncestorComponentClass = chain->front().component.name;
  AncestorLevels = chain->size();
  DerivedFormClasses.clear();
  DerivedFrameClasses.clear();
  for (const DeclaredClass& c : InterfaceClassesOfFile(SourceUnit)) {
    if (!SameTextAscii(c.parent, "TForm") && !SameTextAscii(c.parent, "TFrame")) {
      DerivedFormClasses.push_back(c.name);
      if (SameTextAscii(FormRootOf(SourceUnit, c.name), "TFrame")) {
        DerivedFrameClasses.push_back(c.name);
      }
    }
  }
  // Each level's resource holds what that level added: together they hold
  // every object the form's ancestors made. A level above whose resource is
  // missing adds nothing to look in.
  AncestorObjects.clear();
  for (const ComponentLevel& level : *chain) {
    std::string file = &level == &chain->front()
                           ? resource
                           : FindFileAnyCase(ChangeFileExt(level.unit_file, ".res"));
    if (file.empty()) continue;
    std::vector<std::string> names = ResourceObjectNames(ReadWholeFile(file));
    AncestorObjects.insert(AncestorObjects.end(), names.begin(), names.end());
  }
}

}  // namespace navro
