#include "formconv/inherited_form_extraction.h"

#include <algorithm>
#include <charconv>
#include <optional>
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

// The form text writer indents two blanks a level: the form's own
// properties and its components' headers by two.
constexpr size_t kLevel1Indent = 2;
constexpr std::string_view kNameEnd = " = ";

// The parts of the form's header: "keyword Name: Class [n]".
struct RootHeader {
  std::string_view keyword;  // object, inherited or inline
  std::string_view name;
  std::string_view form_class;
  std::string_view position;  // " [n]", or empty
};

RootHeader ReadRootHeader(std::string_view line) {
  RootHeader header;
  for (std::string_view keyword : {"object", "inherited", "inline"}) {
    if (line.size() > keyword.size() && StartsWith(line, keyword) && line[keyword.size()] == ' ') {
      header.keyword = keyword;
    }
  }
  std::string_view rest = line.substr(std::min(line.size(), header.keyword.size() + 1));
  size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return header;
  header.name = rest.substr(0, colon);
  header.form_class = rest.substr(std::min(rest.size(), colon + 2));
  size_t bracket = header.form_class.rfind(" [");
  if (bracket != std::string_view::npos && header.form_class.back() == ']') {
    header.position = header.form_class.substr(bracket);
    header.form_class = header.form_class.substr(0, bracket);
  }
  return header;
}

// One of the form's own property lines with the continuation lines of its
// value: lines `first` to `first + count - 1`.
struct RootProperty {
  std::string_view name, value;
  int first = 0, count = 0;
};

bool IsObjectHeader(std::string_view line) {
  std::string_view rest = line.substr(kLevel1Indent);
  for (std::string_view keyword : {"object ", "inherited ", "inline "}) {
    if (StartsWith(rest, keyword)) return true;
  }
  return false;
}

// The form's own properties: the lines up to its first component's header,
// or up to its end line when it has none of its own.
std::vector<RootProperty> ReadRootProperties(const LineList& lines, int* first_object) {
  std::vector<RootProperty> root;
  int i = 1, last = lines.Count() - 1;
  for (; i < last; ++i) {
    std::string_view line = lines.Get(i);
    size_t indent = line.find_first_not_of(' ');
    if (indent == kLevel1Indent && IsObjectHeader(line)) break;
    size_t end = line.find(kNameEnd);
    if (indent == kLevel1Indent && end != std::string_view::npos) {
      root.push_back({line.substr(indent, end - indent), line.substr(end + kNameEnd.size()), i, 1});
    } else if (!root.empty()) {
      ++root.back().count;
    }
  }
  *first_object = i;
  return root;
}

std::optional<long long> StoredNumber(const std::vector<RootProperty>& root,
                                      std::string_view name) {
  for (const RootProperty& p : root) {
    if (!SameTextAscii(p.name, name)) continue;
    long long value = 0;
    auto [end, error] = std::from_chars(p.value.data(), p.value.data() + p.value.size(), value);
    if (error == std::errc() && end == p.value.data() + p.value.size()) return value;
  }
  return std::nullopt;
}

bool Stores(const std::vector<RootProperty>& root, std::string_view name) {
  return std::any_of(root.begin(), root.end(),
                     [&](const RootProperty& p) { return SameTextAscii(p.name, name); });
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
  job.FormName = std::string(header.name);
  InheritedObjects inherited = FindInheritedObjects(lines);
  if (!inherited.root && !Contains(job.DerivedFormClasses, job.FormClass)) {
    ReportAndAbort(Format(kNotInheritingMessage, {job.FormName}), kMbIconError);
  }
  std::string missing = FirstNotHeld(inherited.names, job.AncestorObjects);
  if (!missing.empty()) {
    ReportAndAbort(Format(kNotHeldMessage, {missing, job.AncestorResource}), kMbIconError);
  }
  job.ComponentName.clear();
  job.AncestorClass = job.AncestorComponentClass;
  NameWholeFormComponent(job);
  job.IsControl = true;
  GatherWholeFormFacts(lines, job);

  int first_object = 0;
  std::vector<RootProperty> root = ReadRootProperties(lines, &first_object);
  // The client size the form stores; else its size less a standard window's
  // frame (4 pixels a side, a 19-pixel caption, a 19-pixel menu bar), which
  // a frame does not have. The ancestor's component gave the rest.
  bool is_frame =
      Contains(job.FrameClasses, job.FormClass) || Contains(job.DerivedFrameClasses, job.FormClass);
  std::optional<long long> width = StoredNumber(root, "ClientWidth");
  std::optional<long long> height = StoredNumber(root, "ClientHeight");
  if (!width) {
    if (auto w = StoredNumber(root, "Width")) width = *w - (is_frame ? 0 : 8);
  }
  if (!height) {
    if (auto h = StoredNumber(root, "Height")) {
      height = *h - (is_frame ? 0 : (Stores(root, "Menu") ? 46 : 27));
    }
  }

  std::vector<std::string> new_root;
  new_root.push_back(std::string(header.keyword) + " " + job.FormName + ": " + job.ComponentClass +
                     std::string(header.position));
  bool font = false;
  for (const RootProperty& p : root) {
    if (!IsCarriedFormProperty(p.name)) continue;
    font = font || (p.name.size() > 5 && SameTextAscii(p.name.substr(0, 5), "Font."));
    for (int n = 0; n < p.count; ++n) new_root.emplace_back(lines.Get(p.first + n));
  }
  if (width) new_root.push_back("  Width = " + std::to_string(*width));
  if (height) new_root.push_back("  Height = " + std::to_string(*height));
  if (font) new_root.push_back("  ParentFont = False");

  // The form's header and property lines give way to the root's; the
  // components and the form's end line stay as they are.
  int common = std::min(first_object, static_cast<int>(new_root.size()));
  for (int n = 0; n < common; ++n) lines.Put(n, new_root[n]);
  for (int n = common; n < first_object; ++n) lines.Delete(common);
  for (int n = common; n < static_cast<int>(new_root.size()); ++n) lines.Insert(n, new_root[n]);
}

}  // namespace navro
