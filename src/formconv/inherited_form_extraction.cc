#include "formconv/inherited_form_extraction.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/case_folding.h"
#include "common/line_list.h"
#include "common/short_string.h"
#include "common/show_msg.h"
#include "formconv/ancestor_objects.h"
#include "formconv/whole_form_extraction.h"
#include "platform/format.h"
#include "platform/message_box.h"

namespace navro {

namespace {

constexpr char kNoNameMessage[] = "The form has no name.";
constexpr char kNotInheritingMessage[] =
    "Form %s does not inherit from another form; leave out --ancestor.";
constexpr char kNotHeldMessage[] =
    "Component %s comes from an ancestor form, but %s does not hold it.";

// The parts of the form's header: "keyword Name: Class [n]".
struct RootHeader {
  std::string_view name;
  std::string_view form_class;
};

RootHeader ReadRootHeader(std::string_view line) {
  RootHeader header;
  size_t blank = line.find(' '), colon = line.find(':');
  if (blank == std::string_view::npos || colon == std::string_view::npos || colon < blank) {
    return header;
  }
  header.name = line.substr(blank + 1, colon - blank - 1);
  header.form_class = line.substr(std::min(line.size(), colon + 2));
  size_t bracket = header.form_class.rfind(" [");
  if (bracket != std::string_view::npos && header.form_class.back() == ']') {
    header.form_class = header.form_class.substr(0, bracket);
  }
  return header;
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return SameTextAscii(n, name); });
}

}  // namespace

void ExtractInheritedForm(LineList& lines, JobFields& job) {
  RootHeader header = ReadRootHeader(lines.Get(0));
  job.FormClass = Cap(std::string(header.form_class));
  if (header.name.empty()) ReportAndAbort(kNoNameMessage, kMbIconError);
  InheritedObjects inherited = FindInheritedObjects(lines);
  if (!inherited.root && !Contains(job.DerivedFormClasses, job.FormClass)) {
    ReportAndAbort(Format(kNotInheritingMessage, {header.name}), kMbIconError);
  }
  std::string missing = FirstNotHeld(inherited.names, job.AncestorObjects);
  if (!missing.empty()) {
    ReportAndAbort(Format(kNotHeldMessage, {missing, job.AncestorResource}), kMbIconError);
  }
  if (Contains(job.DerivedFrameClasses, job.FormClass)) job.FrameClasses.push_back(job.FormClass);
  // The whole form as the ancestor's component holds it: the differences
  // with their flags and positions, the size the form itself stores (the
  // aligned controls of a stream of differences give none), and of the
  // panel's look nothing, which the ancestor's resource gave.
  WholeFormOptions options;
  options.refuse_inherited = false;
  options.keep_root_flags = true;
  options.aligned_extent = false;
  options.panel_look = false;
  options.ancestor = job.AncestorComponentClass;
  options.need_components = false;
  ExtractWholeForm(lines, job, options);
}

}  // namespace navro
