#include "formconv/whole_form_extraction.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "common/case_folding.h"
#include "common/line_list.h"
#include "common/short_string.h"
#include "common/show_msg.h"
#include "platform/format.h"
#include "platform/message_box.h"

namespace navro {

namespace {

constexpr char kNoComponentMessage[] = "Source form must contain at least one component.";
constexpr char kNoNameMessage[] = "The form has no name.";
constexpr char kAncestorMessage[] =
    "Component %s comes from an ancestor form; convert that form with --whole-form first, then "
    "this one with --ancestor UNIT.";
constexpr char kGivenIsAncestorMessage[] =
    "Class %s given with --class is the component's ancestor; choose another.";
constexpr char kGivenIsFormClassMessage[] =
    "Class %s given with --class is the form's own class; choose another.";

// The form text writer indents two blanks a level: the form's own
// properties by two, its components' headers by two and their own
// properties by four, their components' headers by four and properties by
// six.
constexpr size_t kRootPropertyIndent = 2;
constexpr size_t kTopObjectIndent = 2;
constexpr size_t kTopPropertyIndent = 4;
constexpr size_t kChildObjectIndent = 4;
constexpr size_t kChildPropertyIndent = 6;
constexpr std::string_view kNameEnd = " = ";

// The form's properties that a panel has and that do the same there, and its
// events that a panel fires alike. Names ending in ".*" stand for every
// property of that name and a full stop.
constexpr std::string_view kCarried[] = {
    "Font.*",
    "Color",
    "Ctl3D",
    "Cursor",
    "Hint",
    "ShowHint",
    "ParentShowHint",
    "Enabled",
    "Tag",
    "PopupMenu",
    "HelpContext",
    "HelpType",
    "HelpKeyword",
    "AutoSize",
    "BiDiMode",
    "ParentBiDiMode",
    "DragKind",
    "DragMode",
    "DragCursor",
    "DockSite",
    "UseDockManager",
    "DesignSize",
    "Padding.*",
    "DoubleBuffered",
    "Touch.*",
    "StyleElements",
    "CustomHint",
    "OnClick",
    "OnDblClick",
    "OnMouseDown",
    "OnMouseMove",
    "OnMouseUp",
    "OnMouseEnter",
    "OnMouseLeave",
    "OnMouseActivate",
    "OnResize",
    "OnCanResize",
    "OnConstrainedResize",
    "OnContextPopup",
    "OnDragDrop",
    "OnDragOver",
    "OnEndDrag",
    "OnStartDrag",
    "OnDockDrop",
    "OnDockOver",
    "OnEndDock",
    "OnStartDock",
    "OnUnDock",
    "OnGetSiteInfo",
    "OnAlignInsertBefore",
    "OnAlignPosition",
    "OnGesture",
};

// The form's properties that change what the form did and that no component
// carries, each with the one value that matters (empty: any value).
struct ListedProperty {
  std::string_view name;  // ".*" at the end: every property of that name and a full stop
  std::string_view values[2];
};
constexpr ListedProperty kListed[] = {
    {"Menu", {}},
    {"KeyPreview", {"True"}},
    {"ActiveControl", {}},
    {"FormStyle", {"fsMDIForm", "fsMDIChild"}},
    {"HorzScrollBar.Range", {}},
    {"VertScrollBar.Range", {}},
    {"WindowMenu", {}},
    {"HelpFile", {}},
    {"AlphaBlend", {"True"}},
    {"TransparentColor", {"True"}},
    {"Constraints.*", {}},
};

bool NameMatches(std::string_view name, std::string_view pattern) {
  if (pattern.size() > 2 && pattern.substr(pattern.size() - 2) == ".*") {
    pattern.remove_suffix(1);
    return name.size() > pattern.size() && SameTextAscii(name.substr(0, pattern.size()), pattern);
  }
  return SameTextAscii(name, pattern);
}

bool IsListedProperty(const FormProperty& p) {
  for (const ListedProperty& listed : kListed) {
    if (!NameMatches(p.name, listed.name)) continue;
    if (listed.values[0].empty()) return true;
    return std::any_of(std::begin(listed.values), std::end(listed.values),
                       [&](std::string_view v) { return !v.empty() && SameTextAscii(p.value, v); });
  }
  return false;
}

// An event property: "On" and a capital letter, as the form text spells it.
bool IsEventName(std::string_view name) {
  return name.size() > 2 && name[0] == 'O' && name[1] == 'n' && name[2] >= 'A' && name[2] <= 'Z';
}

size_t Indentation(std::string_view line) {
  size_t indent = 0;
  while (indent < line.size() && line[indent] == ' ') ++indent;
  return indent;
}

// The keyword of an object's header line (at `indent`): object, inherited or
// inline, or an empty view for any other line.
std::string_view HeaderKeyword(std::string_view line, size_t indent) {
  std::string_view rest = line.substr(indent);
  for (std::string_view keyword : {"object", "inherited", "inline"}) {
    if (rest.size() > keyword.size() && StartsWith(rest, keyword) && rest[keyword.size()] == ' ')
      return keyword;
  }
  return {};
}

// The object's name in its header (after the keyword, up to the colon);
// empty for an unnamed object.
std::string_view HeaderName(std::string_view line, size_t indent, std::string_view keyword) {
  std::string_view rest = line.substr(indent + keyword.size() + 1);
  size_t colon = rest.find(':');
  return colon == rest.npos ? std::string_view() : rest.substr(0, colon);
}

// The class after the header's colon and blank, without the child position
// " [n]" that belongs to the object's place in its parent.
std::string_view HeaderClass(std::string_view line) {
  size_t colon = line.find(':');
  std::string_view cls = colon == line.npos ? line : line.substr(std::min(colon + 2, line.size()));
  size_t bracket = cls.rfind(" [");
  if (bracket != cls.npos && !cls.empty() && cls.back() == ']') cls = cls.substr(0, bracket);
  return cls;
}

// The name and the value of a property line at `indent`, or false for a line
// that holds none.
bool SplitProperty(std::string_view line, size_t indent, std::string_view* name,
                   std::string_view* value) {
  size_t end = line.find(kNameEnd, indent);
  if (end == line.npos) return false;
  *name = line.substr(indent, end - indent);
  *value = line.substr(end + kNameEnd.size());
  return true;
}

bool ParseInteger(std::string_view text, long long* value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size();
}

// One of the form's components (a header indented one level).
struct TopObject {
  long long left = 0, top = 0, width = 0, height = 0;  // a missing one counts as 0
  bool has_width = false, has_height = false;
  std::string align;
  int child_controls = 0;  // its own components that store a Width or a Height

  bool IsControl() const { return has_width || has_height; }
  void Take(std::string_view name, std::string_view value) {
    long long number = 0;
    bool is_number = ParseInteger(value, &number);
    if (name == "Left" && is_number) left = number;
    if (name == "Top" && is_number) top = number;
    if (name == "Width") {
      has_width = true;
      if (is_number) width = number;
    }
    if (name == "Height") {
      has_height = true;
      if (is_number) height = number;
    }
    if (name == "Align") align = std::string(value);
  }
};

// A property line of the form itself, with the continuation lines of its
// value: lines `first` to `first + count - 1`.
struct RootProperty {
  FormProperty property;
  int first = 0;
  int count = 0;
};

// What one pass over the form text tells.
struct FormScan {
  std::string_view root_keyword;
  std::string form_name;
  std::string form_class;
  std::string root_position;       // " [n]" at the end of the form's header, or empty
  std::vector<RootProperty> root;  // the form's own properties, in their order
  int first_object = -1;           // the line of the first component's header
  int root_end = 0;                // the line after the form's own properties
  std::vector<TopObject> objects;  // the form's components
  // The first object outside a frame's instance that carries the inherited
  // flag (below the root); empty when there is none.
  std::string inherited_object;
  bool has_inherited_object = false;
  // The handlers of the form's events that an event of a component names.
  std::vector<std::string> handlers_named;
};

const RootProperty* FindRoot(const FormScan& scan, std::string_view name) {
  for (const RootProperty& p : scan.root) {
    if (SameTextAscii(p.property.name, name)) return &p;
  }
  return nullptr;
}

FormScan ScanForm(const LineList& lines) {
  FormScan scan;
  int count = lines.Count();
  if (count == 0) return scan;
  std::string_view header = lines.Get(0);
  scan.root_keyword = HeaderKeyword(header, 0);
  if (!scan.root_keyword.empty()) {
    scan.form_name = std::string(HeaderName(header, 0, scan.root_keyword));
  }
  scan.form_class = std::string(HeaderClass(header));
  size_t bracket = header.rfind(" [");
  if (bracket != header.npos && header.back() == ']') {
    scan.root_position = std::string(header.substr(bracket));
  }

  // The form's own properties: the lines up to the first component's header
  // (or the form's end line), continuation lines being deeper.
  int i = 1;
  for (; i < count - 1; ++i) {
    std::string_view line = lines.Get(i);
    size_t indent = Indentation(line);
    if (indent == kTopObjectIndent && !HeaderKeyword(line, indent).empty()) break;
    std::string_view name, value;
    if (indent == kRootPropertyIndent && SplitProperty(line, indent, &name, &value)) {
      scan.root.push_back({{std::string(name), std::string(value)}, i, 1});
    } else if (!scan.root.empty()) {
      ++scan.root.back().count;
    }
  }
  scan.root_end = i;
  if (i >= count - 1) return scan;
  scan.first_object = i;

  // The handlers whose uses by the components' events are looked for.
  std::vector<std::string_view> handlers;
  for (const RootProperty& p : scan.root) {
    if (IsEventName(p.property.name)) handlers.push_back(p.property.value);
  }
  std::vector<bool> named(handlers.size());

  // The components. Only the first character after the indentation is
  // looked at in most lines: headers begin with a small "o" or "i", end
  // lines with a small "e", events with a capital "O".
  size_t frame_indent = std::string_view::npos;  // of the frame instance being passed
  enum class Reading { kTopProperties, kChildProperties, kOther } reading = Reading::kOther;
  TopObject child;  // the first component's own component being read
  auto end_child = [&] {
    if (reading == Reading::kChildProperties && child.IsControl()) {
      ++scan.objects.front().child_controls;
    }
  };
  for (; i < count - 1; ++i) {
    std::string_view line = lines.Get(i);
    size_t indent = Indentation(line);
    if (indent == line.size()) continue;
    char first = line[indent];
    if (first == 'o' || first == 'i') {
      std::string_view keyword = HeaderKeyword(line, indent);
      if (!keyword.empty()) {
        end_child();
        if (indent == kTopObjectIndent) {
          scan.objects.emplace_back();
          reading = Reading::kTopProperties;
        } else if (indent == kChildObjectIndent && scan.objects.size() == 1) {
          child = TopObject();
          reading = Reading::kChildProperties;
        } else {
          reading = Reading::kOther;
        }
        if (frame_indent == std::string_view::npos) {
          if (keyword == "inherited" && !scan.has_inherited_object) {
            scan.has_inherited_object = true;
            scan.inherited_object = std::string(HeaderName(line, indent, keyword));
          }
          if (keyword == "inline") frame_indent = indent;
        }
        continue;
      }
    }
    if (first == 'e' && line.substr(indent) == "end") {
      end_child();
      reading = Reading::kOther;
      if (indent == frame_indent) frame_indent = std::string_view::npos;
      continue;
    }
    bool event = first == 'O' && !handlers.empty();
    bool geometry = (reading == Reading::kTopProperties && indent == kTopPropertyIndent) ||
                    (reading == Reading::kChildProperties && indent == kChildPropertyIndent);
    if (!event && !geometry) continue;
    std::string_view name, value;
    if (!SplitProperty(line, indent, &name, &value)) continue;
    if (geometry)
      (reading == Reading::kTopProperties ? scan.objects.back() : child).Take(name, value);
    if (event && IsEventName(name)) {
      for (size_t h = 0; h < handlers.size(); ++h) {
        if (SameTextAscii(handlers[h], value)) named[h] = true;
      }
    }
  }
  end_child();
  for (size_t h = 0; h < handlers.size(); ++h) {
    if (named[h]) scan.handlers_named.emplace_back(handlers[h]);
  }
  return scan;
}

bool HandlerNamed(const FormScan& scan, std::string_view handler) {
  return std::any_of(scan.handlers_named.begin(), scan.handlers_named.end(),
                     [&](const std::string& h) { return SameTextAscii(h, handler); });
}

// The review's facts about the form's own properties: its events that the
// resource does not carry (`carried` tells which do) and its listed
// properties.
void FillPropertyFacts(const FormScan& scan, bool whole_form, FormFacts* facts) {
  std::vector<std::string_view> carried_handlers;
  if (whole_form) {
    for (const RootProperty& p : scan.root) {
      if (IsEventName(p.property.name) && IsCarriedFormProperty(p.property.name)) {
        carried_handlers.push_back(p.property.value);
      }
    }
  }
  for (const RootProperty& p : scan.root) {
    if (IsListedProperty(p.property)) facts->lost_properties.push_back(p.property);
    if (!IsEventName(p.property.name)) continue;
    if (whole_form && IsCarriedFormProperty(p.property.name)) continue;
    const std::string& handler = p.property.value;
    bool in_resource = HandlerNamed(scan, handler) ||
                       std::any_of(carried_handlers.begin(), carried_handlers.end(),
                                   [&](std::string_view h) { return SameTextAscii(h, handler); });
    facts->lost_events.push_back({p.property.name, handler, in_resource});
  }
}

// The client area's size, each dimension apart: what the form stores as
// its client size; else the extent of the controls aligned so that they
// span it; else the form's size less its window frame (a frame has none).
// Nothing where the form gives none of these.
struct ClientSize {
  std::optional<long long> width, height;
};

ClientSize ClientSizeOf(const FormScan& scan, bool is_frame, bool aligned_extent) {
  ClientSize size;
  auto stored = [&](std::string_view name) -> std::optional<long long> {
    long long value = 0;
    const RootProperty* p = FindRoot(scan, name);
    if (p != nullptr && ParseInteger(p->property.value, &value)) return value;
    return std::nullopt;
  };
  size.width = stored("ClientWidth");
  size.height = stored("ClientHeight");
  auto aligned = [&](std::initializer_list<std::string_view> aligns, bool horizontal) {
    std::optional<long long> extent;
    for (const TopObject& o : scan.objects) {
      if (std::none_of(aligns.begin(), aligns.end(),
                       [&](std::string_view a) { return SameTextAscii(o.align, a); })) {
        continue;
      }
      long long end = horizontal ? o.left + o.width : o.top + o.height;
      extent = extent ? std::max(*extent, end) : end;
    }
    return extent;
  };
  if (aligned_extent && !size.width) {
    size.width = aligned({"alTop", "alBottom", "alRight", "alClient"}, true);
  }
  if (aligned_extent && !size.height) {
    size.height = aligned({"alLeft", "alRight", "alBottom", "alClient"}, false);
  }
  // The frame of a standard window: 4 pixels a side, a 19-pixel caption and
  // a 19-pixel menu bar.
  long long frame_width = is_frame ? 0 : 8;
  long long frame_height = is_frame ? 0 : (FindRoot(scan, "Menu") != nullptr ? 46 : 27);
  if (!size.width) {
    if (auto w = stored("Width")) size.width = *w - frame_width;
  }
  if (!size.height) {
    if (auto h = stored("Height")) size.height = *h - frame_height;
  }
  return size;
}

void NameWholeFormClass(JobFields& job) {
  if (job.GivenClass.empty()) {
    job.ComponentClass = job.FormClass + "Panel";
    return;
  }
  job.ComponentClass = job.GivenClass;
  if (SameTextAscii(job.GivenClass, job.AncestorClass)) {
    ReportAndAbort(Format(kGivenIsAncestorMessage, {job.GivenClass}), kMbIconError);
  }
  if (SameTextAscii(job.GivenClass, job.FormClass)) {
    ReportAndAbort(Format(kGivenIsFormClassMessage, {job.GivenClass}), kMbIconError);
  }
  if (SameTextAscii(job.GivenClass, job.FormName)) {
    ReportAndAbort(Format(kGivenClassNameTakenMessage, {job.GivenClass, job.FormName}),
                   kMbIconError);
  }
}

}  // namespace

bool IsCarriedFormProperty(std::string_view name) {
  return std::any_of(std::begin(kCarried), std::end(kCarried),
                     [&](std::string_view pattern) { return NameMatches(name, pattern); });
}

void GatherFormFacts(const LineList& lines, JobFields& job) {
  FormScan scan = ScanForm(lines);
  job.Facts = FormFacts();
  if (scan.objects.empty()) return;
  FillPropertyFacts(scan, false, &job.Facts);
  const TopObject& first = scan.objects.front();
  int following = 0;
  for (size_t i = 1; i < scan.objects.size(); ++i) following += scan.objects[i].IsControl();
  job.Facts.controls_in_first = first.child_controls + following;
  if (!first.has_width || !first.has_height) return;
  job.Facts.first_width = first.width;
  job.Facts.first_height = first.height;
  int outside = 0;
  for (size_t i = 1; i < scan.objects.size(); ++i) {
    const TopObject& o = scan.objects[i];
    outside += o.IsControl() && (o.left + o.width > first.width ||
                                 o.top + o.height > first.height || o.left < 0 || o.top < 0);
  }
  job.Facts.controls_outside_first = outside;
}

void ExtractWholeForm(LineList& lines, JobFields& job) {
  ExtractWholeForm(lines, job, WholeFormOptions());
}

void ExtractWholeForm(LineList& lines, JobFields& job, const WholeFormOptions& options) {
  FormScan scan = ScanForm(lines);
  job.FormClass = Cap(scan.form_class);
  if (scan.first_object < 0 && options.need_components) {
    ReportAndAbort(kNoComponentMessage, kMbIconError);
  }
  if (scan.form_name.empty()) ReportAndAbort(kNoNameMessage, kMbIconError);
  // A form that inherits stores only what differs from its ancestor form,
  // which the component would never load.
  if (options.refuse_inherited && scan.root_keyword == "inherited") {
    ReportAndAbort(Format(kAncestorMessage, {scan.form_name}), kMbIconError);
  }
  if (options.refuse_inherited && scan.has_inherited_object) {
    ReportAndAbort(Format(kAncestorMessage, {scan.inherited_object}), kMbIconError);
  }
  job.FormName = scan.form_name;
  job.ComponentName.clear();
  job.AncestorClass = std::string(options.ancestor);
  NameWholeFormClass(job);
  job.IsControl = true;
  job.Facts = FormFacts();
  FillPropertyFacts(scan, true, &job.Facts);

  bool is_frame =
      std::any_of(job.FrameClasses.begin(), job.FrameClasses.end(),
                  [&](const std::string& c) { return SameTextAscii(c, job.FormClass); });
  ClientSize size = ClientSizeOf(scan, is_frame, options.aligned_extent);

  // The root's new lines: the carried properties as they stand, then the
  // panel's own.
  std::vector<std::string> root;
  std::string_view keyword = options.keep_root_flags ? scan.root_keyword : "object";
  std::string header = std::string(keyword) + " " + scan.form_name + ": " + job.ComponentClass;
  if (options.keep_root_flags) header += scan.root_position;
  root.push_back(header);
  bool font = false, color = false;
  for (const RootProperty& p : scan.root) {
    std::string_view name = p.property.name;
    if (SameTextAscii(name, "Color")) color = true;
    if (!IsCarriedFormProperty(name)) continue;
    font = font || NameMatches(name, "Font.*");
    for (int n = 0; n < p.count; ++n) root.emplace_back(lines.Get(p.first + n));
  }
  if (size.width) root.push_back("  Width = " + std::to_string(*size.width));
  if (size.height) root.push_back("  Height = " + std::to_string(*size.height));
  if (options.panel_look) root.push_back("  BevelOuter = bvNone");
  if (font) root.push_back("  ParentFont = False");
  if (options.panel_look && !color) root.push_back("  Color = clBtnFace");
  if (options.panel_look) root.push_back("  ParentColor = False");

  // The form's header and property lines give way to the root's; the
  // components and the form's end line stay as they are.
  int old_lines = scan.root_end;
  int common = std::min(old_lines, static_cast<int>(root.size()));
  for (int n = 0; n < common; ++n) lines.Put(n, root[n]);
  for (int n = common; n < old_lines; ++n) lines.Delete(common);
  for (int n = common; n < static_cast<int>(root.size()); ++n) lines.Insert(n, root[n]);
}

}  // namespace navro
