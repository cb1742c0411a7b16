// A generated component loads its resource at run time, and shows what the
// form showed. Free Pascal with the LCL stands in for the IDE: it compiles
// the generated unit with a small Delphi-mode program that creates the
// component with Create(nil) and prints what it loaded
// (tests/pascal/componenttree.pas), and that must be the form text of the
// resource's root, each control with the parent the form text gives it. It
// creates the component as a class of its own derived from the generated
// one, whose only addition gives the reader that the generated constructor's
// ReadComponentRes makes a handler for the properties that the LCL's classes
// lack: the reader passes over them, the program prints each one, and only a
// short list of Delphi-only ones, where the form stores them, is accepted.
//
// Then the program creates the component again, with a host form as its
// owner and parent, shows the host, and loads the original form from its
// form stream into a form of its own beside it (tests/pascal/controlplaces.pas):
// for each control of both it prints whether the user sees it (it and every
// parent visible, each inside its parent's client area) and its rectangle.
// Every control the form showed must be shown by the component at the
// rectangle it had in the form's client area; where the component is the
// first component of the form only, a control it does not show must be
// named by navro's review. Both sides are laid out by the same widgetset, so
// what the LCL does differently from Delphi (a label sized to the LCL's
// fonts, a group box's frame) is the same on both; and both are loaded with
// the size the form had on its designer's screen.
//
// The program is built with the GTK2 widgetset and run on a virtual display
// of its own where both are installed, so that canvases, bitmaps, menus and
// timers are real; with the nogui widgetset otherwise. Free Pascal links
// only 32-bit resource files: a 32-bit resource is linked as navro wrote it,
// a 16-bit one is repackaged first, with the same form stream inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formconv/form_text.h"
#include "formconv/resource_file.h"
#include "formconv/resource_file_32.h"
#include "platform/memory_stream.h"
#include "testing/free_pascal.h"
#include "testing/resource_files.h"
#include "testing/test_util.h"

namespace navro {
namespace {

namespace fs = std::filesystem;
using testing::FreePascal;
using testing::ReadFile;
using testing::RunNavroExe;
using testing::ScopedTempDir;
using testing::Widgetset;
using testing::WriteFile;

// The target units of the runs here: of the default mode, and of the whole
// form.
constexpr char kUnit[] = "panelx";
constexpr char kWholeUnit[] = "panelw";

// The properties that the program prints, in its order.
const char* const kPrinted[] = {"Left", "Top", "Width", "Height", "Caption", "Tag", "Visible"};

// The properties of Delphi's classes that the LCL's lack and that a loaded
// tree may do without: the reader may pass over these, and only where the
// form stores them. IsControl is a streaming flag of Delphi's controls and
// changes nothing that a loaded tree shows.
const char* const kDelphiOnly[] = {"IsControl"};

// Properties that the LCL's classes lack and that change how a control looks
// but neither where it is nor whether it shows: a tree that the reader
// loaded without them is not the form's, but its places are. A notebook
// page's Caption names the page on its tab.
const char* const kNoPlace[] = {"Ctl3D", "ParentCtl3D", "TPage.Caption"};

// True when the passed-over property `skipped` ("Name: Class.Property") is
// one of kNoPlace.
bool ChangesNoPlace(const std::string& skipped) {
  std::string class_property = skipped.substr(skipped.find(": ") + 2);
  std::string property = class_property.substr(class_property.rfind('.') + 1);
  return std::any_of(std::begin(kNoPlace), std::end(kNoPlace),
                     [&](const char* name) { return property == name || class_property == name; });
}

// A component as the program prints it: "Name: Class", then "Property=Value".
struct Component {
  std::string header;
  std::vector<std::pair<std::string, std::string>> values;
  std::string parent;                // of a stored component: the name of the object it stands in
  std::set<std::string> properties;  // of a stored component: every property it stores
};

std::string NameOf(const std::string& header) { return header.substr(0, header.find(": ")); }

// The components of form text in stream order, each with the values it
// stores of the printed properties. A property belongs to the object whose
// header stands two blanks less indented above it; deeper lines are parts of
// values (list items, collection items) and are passed over.
std::vector<Component> StoredTree(const std::string& text) {
  std::vector<Component> tree;
  std::vector<std::pair<size_t, size_t>> open;  // indentation, index in tree
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    std::string rest = line.substr(indent);
    while (!open.empty() && open.back().first >= indent) open.pop_back();
    bool is_header = false;
    for (const char* keyword : {"object ", "inherited ", "inline "}) {
      if (rest.rfind(keyword, 0) != 0) continue;
      std::string header = rest.substr(std::string(keyword).size());
      header = header.substr(0, header.find(" ["));
      if (header.find(": ") == std::string::npos) header = ": " + header;
      std::string parent = open.empty() ? "" : NameOf(tree[open.back().second].header);
      open.emplace_back(indent, tree.size());
      tree.push_back({header, {}, parent, {}});
      is_header = true;
    }
    if (is_header || open.empty() || open.back().first + 2 != indent) continue;
    size_t equals = rest.find(" = ");
    if (equals == std::string::npos) continue;
    std::string name = rest.substr(0, equals), value = rest.substr(equals + 3);
    tree[open.back().second].properties.insert(name);
    if (std::find(std::begin(kPrinted), std::end(kPrinted), name) == std::end(kPrinted)) continue;
    if (name == "Caption") value = testing::EscapedBytes(testing::FormTextStringBytes(value));
    tree[open.back().second].values.emplace_back(name, value);
  }
  return tree;
}

// A line "Name: Class" of the program; the other lines without indentation
// are messages (of the widgetset, say).
bool IsPrintedHeader(const std::string& line) {
  size_t colon = line.find(": ");
  auto is_word = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(c) || c == '_'; });
  };
  return colon != std::string::npos && colon + 2 < line.size() && is_word(line.substr(0, colon)) &&
         is_word(line.substr(colon + 2));
}

std::vector<Component> PrintedTree(const std::string& output) {
  std::vector<Component> tree;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (IsPrintedHeader(line)) {
      tree.push_back({line, {}, {}, {}});
    } else if (!tree.empty() && line.rfind("  ", 0) == 0 && line.find('=') != std::string::npos) {
      size_t equals = line.find('=');
      tree.back().values.emplace_back(line.substr(2, equals - 2), line.substr(equals + 1));
    }
  }
  return tree;
}

// The tree as text, with only what `stored` holds: the components it names
// and the values it stores for them, in the order of kPrinted (a value the form does not store is
// the class's default, and components that a component makes itself, such as the buttons of a radio
// group, are owned by the root but not stored).
std::string TreeText(const std::vector<Component>& tree, const std::vector<Component>& stored) {
  std::string text;
  auto match = stored.begin();
  for (const Component& component : tree) {
    if (match == stored.end() || match->header != component.header) continue;
    text += component.header + "\n";
    // In the program's order, whatever the order of the form.
    for (const char* printed : kPrinted) {
      for (const auto& [name, value] : component.values) {
        if (name == printed && std::any_of(match->values.begin(), match->values.end(),
                                           [&](const auto& v) { return v.first == name; })) {
          text += "  " + name + "=" + value + "\n";
        }
      }
    }
    ++match;
  }
  return text;
}

// The loaded controls whose parent is not the one the form text gives them,
// one line each; the root, which has no parent, is passed over.
std::string MisplacedControls(const std::vector<Component>& tree,
                              const std::vector<Component>& stored) {
  std::string misplaced;
  auto match = stored.begin();
  for (const Component& component : tree) {
    if (match == stored.end() || match->header != component.header) continue;
    for (const auto& [name, value] : component.values) {
      if (name == "Parent" && match != stored.begin() && value != match->parent) {
        misplaced +=
            component.header + " has the parent " + value + ", not " + match->parent + "\n";
      }
    }
    ++match;
  }
  return misplaced;
}

// The form text of the root in a resource file that navro wrote.
std::string RootText(const testing::OneResource& resource) {
  MemoryStream wrapped;
  WriteResource(wrapped, resource.data);
  MemoryStream in(wrapped.Bytes()), out;
  ObjectResourceToText(in, out);
  return out.Bytes();
}

// The properties that the reader passed over, as the program prints them
// ("Skipped=Name: Class.Property"), sorted by what the form says of them, one
// "Name: Class.Property" line each.
struct PassedOver {
  std::string accepted;  // of kDelphiOnly, and stored on that component
  std::string lacking;   // stored there, but the LCL's class lacks them: a limit of the stand-in
  std::string unstored;  // not stored there: the resource holds what the form does not
};

PassedOver PassedOverProperties(const std::string& output, const std::vector<Component>& stored) {
  PassedOver passed;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Skipped=", 0) != 0) continue;
    std::string skipped = line.substr(8);
    size_t dot = skipped.rfind('.');
    std::string header = skipped.substr(0, dot), property = skipped.substr(dot + 1);
    // A component is found by its header (pages of a notebook have no
    // names), and a property of a path ("Font.Pitch") by its first part.
    bool is_stored = std::any_of(stored.begin(), stored.end(), [&](const Component& c) {
      return c.header == header &&
             std::any_of(c.properties.begin(), c.properties.end(), [&](const std::string& name) {
               return name == property || name.rfind(property + ".", 0) == 0;
             });
    });
    bool is_listed = std::find(std::begin(kDelphiOnly), std::end(kDelphiOnly), property) !=
                     std::end(kDelphiOnly);
    std::string& kind = !is_stored ? passed.unstored : is_listed ? passed.accepted : passed.lacking;
    kind += skipped + "\n";
  }
  return passed;
}

// A control as the program places it ("Place=" lines of
// tests/pascal/controlplaces.pas): its parent, its own Visible, its bounds in
// the parent's client area, its client size and its top-left corner in the
// root's client area; `hidden_by` is empty when the user sees it whole, else
// the control of its chain (itself or a parent) that is invisible or does not
// lie inside its own parent's client area, and which of the two.
struct Place {
  std::string name, class_name, parent;
  bool visible = false;
  int left = 0, top = 0, width = 0, height = 0;
  int client_width = 0, client_height = 0;
  int x = 0, y = 0;
  std::string hidden_by;
};

std::vector<int> Numbers(const std::string& text) {
  std::vector<int> numbers;
  std::istringstream in(text);
  for (std::string n; std::getline(in, n, ',');) numbers.push_back(std::stoi(n));
  return numbers;
}

// The places of one section of the program's output, the root first.
std::vector<Place> PrintedPlaces(const std::string& output) {
  std::vector<Place> places;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Place=", 0) != 0) continue;
    std::vector<std::string> fields;
    std::istringstream in(line.substr(6));
    for (std::string field; std::getline(in, field, '|');) fields.push_back(field);
    if (fields.size() != 8) continue;
    Place p;
    p.name = fields[0];
    p.class_name = fields[1];
    p.parent = fields[2];
    p.visible = fields[3] == "1";
    std::vector<int> bounds = Numbers(fields[4]), client = Numbers(fields[5]),
                     corner = Numbers(fields[6]);
    if (bounds.size() != 4 || client.size() != 2 || corner.size() != 2) continue;
    p.left = bounds[0], p.top = bounds[1], p.width = bounds[2], p.height = bounds[3];
    p.client_width = client[0], p.client_height = client[1];
    p.x = corner[0], p.y = corner[1];
    if (fields[7] != "shown") p.hidden_by = fields[7];
    places.push_back(p);
  }
  return places;
}

// One component unit the program loads.
struct ComponentProof {
  std::string unit;
  std::string stored, loaded;  // the two trees as text
  std::string misplaced;       // the controls with another parent than the form's
  PassedOver passed_over;
  std::vector<Place> places;   // as the user sees it in its host form
  std::string section;         // the program's output for this component
  std::string failure;         // the exception it was loaded with, or ""
  std::string hosted_failure;  // the exception it was loaded in its host with, or ""
  std::string hosted_section;  // the program's output for it in its host
};

struct LoadProof {
  bool compiled = false;
  std::string compile_error;  // the first error fpc reports
  testing::ProcessOutput run;
  std::vector<ComponentProof> components;
  std::vector<Place> form;   // the original form as the user sees it; empty without one
  std::string form_error;    // why the original form could not be made into a stream
  std::string form_failure;  // the exception the program loaded the form with, or ""
  std::string form_section;  // the program's output for the form
};

// GTK2 where it can run, else nogui.
Widgetset ChosenWidgetset() {
  return FreePascal::Find().Gtk2Missing().empty() ? Widgetset::kGtk2 : Widgetset::kNogui;
}

// True when the program shows windows and prints the places of controls:
// the nogui widgetset has no windows to show or lay out.
bool ShowsPlaces() { return ChosenWidgetset() == Widgetset::kGtk2; }

// The value of property `name` among the lines of one object's properties
// ("    Name = Value" at `indent`), or "".
std::string StoredValue(const std::vector<std::string>& lines, size_t indent,
                        const std::string& name) {
  std::string key = std::string(indent, ' ') + name + " = ";
  for (const std::string& line : lines) {
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  }
  return "";
}

int StoredNumber(const std::vector<std::string>& lines, size_t indent, const std::string& name) {
  std::string value = StoredValue(lines, indent, name);
  return value.empty() ? 0 : std::stoi(value);
}

bool IsObjectLine(const std::string& line, size_t indent) {
  if (line.size() <= indent || line.find_first_not_of(' ') != indent) return false;
  for (const char* keyword : {"object ", "inherited ", "inline "}) {
    if (line.compare(indent, std::strlen(keyword), keyword) == 0) return true;
  }
  return false;
}

// The form of a form file as the form showed it, as form text: the form
// stores the size of its window, or of its client area (ClientWidth,
// ClientHeight); the LCL's forms have no window frame in their size, so the
// client size is stored where the form gives it otherwise: the extent of its
// aligned controls, which the designer stored where they stood, else the
// window less the frame of a standard window (4 pixels on each side, a
// caption of 19, and a menu bar of 19 more). PixelsPerInch goes: the form
// showed its design size on its designer's screen, and the LCL would scale
// it to another.
std::string FormAsShown(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (lines.empty()) return text;
  size_t first_child = 1;
  while (first_child < lines.size() && !IsObjectLine(lines[first_child], 2)) ++first_child;
  std::vector<std::string> root(lines.begin() + 1, lines.begin() + first_child);
  // The aligned top-level controls.
  int aligned_width = 0, aligned_height = 0;
  for (size_t i = first_child; i < lines.size(); ++i) {
    if (!IsObjectLine(lines[i], 2)) continue;
    std::vector<std::string> own;
    for (size_t j = i + 1;
         j < lines.size() && !IsObjectLine(lines[j], 2) && lines[j].find_first_not_of(' ') > 2;
         ++j) {
      own.push_back(lines[j]);
    }
    std::string align = StoredValue(own, 4, "Align");
    int right = StoredNumber(own, 4, "Left") + StoredNumber(own, 4, "Width");
    int bottom = StoredNumber(own, 4, "Top") + StoredNumber(own, 4, "Height");
    if (align == "alTop" || align == "alBottom" || align == "alRight" || align == "alClient") {
      aligned_width = std::max(aligned_width, right);
    }
    if (align == "alLeft" || align == "alRight" || align == "alBottom" || align == "alClient") {
      aligned_height = std::max(aligned_height, bottom);
    }
  }
  bool menu = !StoredValue(root, 2, "Menu").empty();
  auto client = [&](const char* client_name, const char* window_name, int aligned, int frame) {
    std::string stored = StoredValue(root, 2, client_name);
    if (!stored.empty()) return stored;
    if (aligned > 0) return std::to_string(aligned);
    std::string window = StoredValue(root, 2, window_name);
    return window.empty() ? std::string() : std::to_string(std::stoi(window) - frame);
  };
  std::string width = client("ClientWidth", "Width", aligned_width, 8);
  std::string height = client("ClientHeight", "Height", aligned_height, menu ? 46 : 27);

  std::string shown = lines[0] + "\r\n";
  if (!width.empty()) shown += "  ClientWidth = " + width + "\r\n";
  if (!height.empty()) shown += "  ClientHeight = " + height + "\r\n";
  for (size_t i = 1; i < lines.size(); ++i) {
    if (i < first_child) {
      std::string name = lines[i].substr(2, lines[i].find(" = ") - 2);
      if (lines[i].find_first_not_of(' ') == 2 &&
          (name == "Width" || name == "Height" || name == "ClientWidth" || name == "ClientHeight" ||
           name == "PixelsPerInch")) {
        continue;
      }
    }
    shown += lines[i] + "\r\n";
  }
  return shown;
}

// The form text of a form file, binary or text.
std::string FormText(const std::string& form_file) {
  size_t start = form_file.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  start = form_file.find_first_not_of(" \t\r\n", start);
  std::string word;
  if (start != std::string::npos) {
    for (size_t i = start;
         i < form_file.size() && std::isalpha(static_cast<unsigned char>(form_file[i])); ++i) {
      word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(form_file[i]))));
    }
  }
  if (word == "object" || word == "inherited" || word == "inline") return form_file;
  MemoryStream in(form_file), out;
  ObjectResourceToText(in, out);
  return out.Bytes();
}

// The form stream of the form as it showed (FormAsShown), for the program to
// read; throws what navro's form conversions throw.
std::string ShownFormStream(const std::string& form_file) {
  MemoryStream in(FormAsShown(FormText(form_file))), out;
  ObjectTextToResource(in, out, ResourceFormat::k16Bit, FormTextRules::kLater);
  return out.Bytes().substr(ReadResourceHeader(out.Bytes()));
}

// The title of the program's output for a component in its host.
constexpr char kHosted[] = " in its host";

// The end of a section's statements in the program.
constexpr char kPrintException[] =
    "  except\n    on E: Exception do\n      PrintException(E);\n  end;\n";

// The exceptions that the program printed in `section` with `prefix`, one
// line each: "Exception=" for one that ended the section, "LoopException="
// for one that the widgetset raised in the message loop.
std::string ExceptionsIn(const std::string& section, const std::string& prefix) {
  std::string exceptions;
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) == 0) exceptions += line.substr(prefix.size()) + "\n";
  }
  return exceptions;
}

std::string ExceptionIn(const std::string& section) {
  std::string exceptions = ExceptionsIn(section, "Exception=");
  return exceptions.substr(0, exceptions.find('\n'));
}

// The exceptions of the message loop in `section` that the form's own
// section does not show too, one line each: an exception that the original
// form raises as well is the widgetset's trouble with one of the form's
// controls (a memo whose text is not UTF-8, say), not the component's.
std::string OwnLoopExceptions(const std::string& section, const std::string& form_section) {
  std::string own, form = ExceptionsIn(form_section, "LoopException=");
  std::istringstream lines(ExceptionsIn(section, "LoopException="));
  for (std::string line; std::getline(lines, line);) {
    if (form.find(line + "\n") == std::string::npos) own += line + "\n";
  }
  return own;
}

std::string ClassOf(const Component& c) { return c.header.substr(c.header.find(": ") + 2); }

// Builds and runs the program that loads the components of `units` (each
// UNIT.pas and UNIT.res in `dir`), each one by itself and in a host form of
// its own, and, when `form_file` is given, the form itself in a form of its
// own; the host and the form only where the program shows windows
// (ShowsPlaces).
LoadProof ProveLoad(const std::string& dir, const std::vector<std::string>& units,
                    const std::string& form_file = "") {
  LoadProof proof;
  std::set<std::string> classes;
  std::vector<std::vector<Component>> stored_trees;
  std::string loaders, loads, uses;
  for (size_t u = 0; u < units.size(); ++u) {
    const std::string& unit = units[u];
    std::string linked = ReadFile(dir + "/" + unit + ".res");
    auto resource = testing::ReadOneResource(linked);
    EXPECT_TRUE(resource.has_value()) << "no resource file that navro writes";
    if (!resource) return proof;
    if (!resource->is_32_bit) {
      MemoryStream repackaged;
      WriteResource32(repackaged, resource->data);
      linked = repackaged.Bytes();
    }
    // The unit's {$R *.RES} names the file with the extension as written.
    WriteFile(dir + "/" + unit + ".RES", linked);
    std::vector<Component> stored = StoredTree(RootText(*resource));
    EXPECT_FALSE(stored.empty());
    if (stored.empty()) return proof;
    // The reader finds the classes of the unit's fields through the class
    // itself; any other class that the stream names (the worked example's
    // Edit1: TEdit has no field) must be registered. Registering every class
    // of the stream covers both.
    for (size_t i = 1; i < stored.size(); ++i) classes.insert(ClassOf(stored[i]));
    std::string root_class = unit + "." + ClassOf(stored[0]);
    std::string loader = "TLoaded" + std::to_string(u + 1);
    uses += ", " + unit;
    loaders += "  " + loader + " = class(" + root_class +
               ")\n  protected\n    procedure ReadState(Reader: TReader); override;\n  end;\n\n";
    loads += "procedure " + loader +
             ".ReadState(Reader: TReader);\nbegin\n  PassOverUnknownProperties(Reader, " +
             root_class + ");\n  inherited ReadState(Reader);\nend;\n\n";
    proof.components.push_back({unit, {}, {}, {}, {}, {}, {}, {}, {}, {}});
    stored_trees.push_back(std::move(stored));
  }
  if (!form_file.empty() && ShowsPlaces()) {
    try {
      WriteFile(dir + "/form.bin", ShownFormStream(form_file));
    } catch (const std::exception& e) {
      proof.form_error = e.what();
      return proof;
    }
    // Every class of the form but the form's own, which the program has not.
    std::vector<Component> form_tree = StoredTree(FormText(form_file));
    for (size_t i = 1; i < form_tree.size(); ++i) classes.insert(ClassOf(form_tree[i]));
  }
  std::string registered;
  for (const std::string& c : classes) registered += (registered.empty() ? "" : ", ") + c;

  std::string body = "begin\n  Application.Initialize;\n  ReportExceptions;\n";
  if (!registered.empty()) body += "  RegisterClasses([" + registered + "]);\n";
  body += "  Host := nil;\n";
  for (size_t u = 0; u < units.size(); ++u) {
    std::string root_class = units[u] + "." + ClassOf(stored_trees[u][0]);
    // The tree as loaded by itself, as the resource gives it; then, loaded
    // again in its host, the places as the user sees them (where the
    // widgetset may have sized a label to its text, say). An exception ends
    // the section it is raised in, and is printed there.
    std::string loader = "TLoaded" + std::to_string(u + 1);
    body += "  WriteLn('Section=" + units[u] + "');\n  try\n    PrintComponentTree(" + loader +
            ".Create(nil), " + root_class + ");\n" + kPrintException;
    if (ShowsPlaces()) {
      body += "  WriteLn('Section=" + units[u] + kHosted +
              "');\n  try\n    Host := NewHost;\n    " + loader +
              ".Create(Host);\n    ShowInHost(Host, Host.Components[0]);\n"
              "    PrintPlaces(Host.Components[0]);\n" +
              kPrintException;
    }
  }
  if (!form_file.empty() && ShowsPlaces()) {
    body += "  WriteLn('Section=(form)');\n  try\n    PrintPlaces(LoadForm('form.bin'));\n" +
            std::string(kPrintException);
  }
  body += "  if Host <> nil then ;\nend.\n";
  std::string program =
      "program loadproof;\n\nuses\n"
      "  Interfaces, Classes, Forms, StdCtrls, ExtCtrls, Buttons, Menus, Dialogs, Grids,\n"
      "  SysUtils, ComCtrls, Spin, CheckLst, MaskEdit, Tabs, ComponentTree, ControlPlaces" +
      uses + ";\n\ntype\n" + loaders + "var\n  Host: TForm;\n\n" + loads + body;
  WriteFile(dir + "/loadproof.pas", program);

  testing::ProgramOutput built =
      FreePascal::Find().CompileAndRun(dir, "loadproof.pas", {}, ChosenWidgetset());
  proof.compiled = built.compile.exit_code == 0;
  if (!proof.compiled) {
    std::istringstream lines(built.compile.output);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("Error: ") != std::string::npos || line.find("Fatal: ") != std::string::npos) {
        proof.compile_error = line;
        break;
      }
    }
    return proof;
  }
  proof.run = built.run;
  // The output in its sections, one per component and one for the form.
  std::vector<std::pair<std::string, std::string>> sections;
  std::istringstream lines(built.run.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Section=", 0) == 0) {
      sections.emplace_back(line.substr(8), "");
    } else if (!sections.empty()) {
      sections.back().second += line + "\n";
    }
  }
  for (const auto& [title, text] : sections) {
    if (title == "(form)") {
      proof.form = PrintedPlaces(text);
      proof.form_failure = ExceptionIn(text);
      proof.form_section = text;
      continue;
    }
    for (size_t u = 0; u < units.size(); ++u) {
      if (title == units[u] + kHosted) {
        proof.components[u].places = PrintedPlaces(text);
        proof.components[u].hosted_failure = ExceptionIn(text);
        proof.components[u].hosted_section = text;
      }
      if (units[u] != title) continue;
      ComponentProof& c = proof.components[u];
      const std::vector<Component>& stored = stored_trees[u];
      c.section = text;
      c.failure = ExceptionIn(text);
      c.stored = TreeText(stored, stored);
      std::vector<Component> printed = PrintedTree(text);
      c.loaded = TreeText(printed, stored);
      c.misplaced = MisplacedControls(printed, stored);
      c.passed_over = PassedOverProperties(text, stored);
    }
  }
  return proof;
}

// Where a control that the form showed is seen in the component.
enum class Seen { kAtItsPlace, kElsewhere, kHidden };

struct SeenControl {
  std::string name;
  Seen seen;
  std::string why;        // for kElsewhere and kHidden
  std::string top_level;  // the form's top-level control it is, or stands in
};

// Every control that the form showed (its root aside), and where the
// component shows it. The place of a control is its rectangle in the client
// area of what the component stands for: the form's client area when the
// component is the whole form, else the first component (the component's
// root), whose own place is its size alone.
std::vector<SeenControl> SeenControls(const std::vector<Place>& form,
                                      const std::vector<Place>& component, bool whole_form,
                                      const std::string& hosted_failure = "") {
  std::vector<SeenControl> seen;
  if (form.empty()) return seen;
  auto find = [](const std::vector<Place>& places, const std::string& name) -> const Place* {
    for (const Place& p : places) {
      if (p.name == name) return &p;
    }
    return nullptr;
  };
  int origin_x = 0, origin_y = 0;
  if (!whole_form && !component.empty()) {
    if (const Place* first = find(form, component[0].name)) {
      origin_x = first->x, origin_y = first->y;
    }
  }
  for (size_t i = 1; i < form.size(); ++i) {
    const Place& shown = form[i];
    if (!shown.hidden_by.empty()) continue;
    SeenControl s{shown.name, Seen::kHidden, "", shown.name};
    for (const Place* p = &shown; p != nullptr && p->parent != form[0].name;) {
      p = find(form, p->parent);
      if (p != nullptr) s.top_level = p->name;
    }
    const Place* there = find(component, shown.name);
    if (there == nullptr) {
      s.why = hosted_failure.empty() ? "not loaded as a control"
                                     : "the component failed in its host: " + hosted_failure;
    } else if (!there->hidden_by.empty()) {
      s.why = there->hidden_by;
    } else {
      int x = shown.x - origin_x, y = shown.y - origin_y;
      if (!whole_form && there == &component[0]) x = y = 0;
      if (there->x == x && there->y == y && there->width == shown.width &&
          there->height == shown.height) {
        s.seen = Seen::kAtItsPlace;
      } else {
        s.seen = Seen::kElsewhere;
        s.why = std::to_string(there->x) + "," + std::to_string(there->y) + "," +
                std::to_string(there->width) + "," + std::to_string(there->height) + " for " +
                std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(shown.width) +
                "," + std::to_string(shown.height);
      }
    }
    seen.push_back(s);
  }
  return seen;
}

// "N at its place, N elsewhere, N hidden", then each control elsewhere or
// hidden with the reason.
std::string SeenSummary(const std::vector<SeenControl>& seen) {
  int counts[3] = {0, 0, 0};
  std::string details;
  for (const SeenControl& s : seen) {
    ++counts[static_cast<int>(s.seen)];
    if (s.seen == Seen::kElsewhere) details += "\n  elsewhere " + s.name + ": " + s.why;
    if (s.seen == Seen::kHidden) details += "\n  hidden " + s.name + ": " + s.why;
  }
  return std::to_string(counts[0]) + " at its place, " + std::to_string(counts[1]) +
         " elsewhere, " + std::to_string(counts[2]) + " hidden" + details;
}

// The number K of a review line of the first component's kinds ("the K
// controls placed on ..."; 1 for "the control placed on ..."), 0 where `err`
// holds no line with `kind` and the hint to the whole form.
int ReviewedControls(const std::string& err, const std::string& kind) {
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(kind) == std::string::npos ||
        line.find("; --whole-form keeps the form's layout") == std::string::npos) {
      continue;
    }
    if (line.find("the control placed on") != std::string::npos) return 1;
    size_t at = line.find("the ");
    while (at != std::string::npos) {
      size_t digits = at + 4, end = line.find_first_not_of("0123456789", digits);
      if (end != std::string::npos && end > digits &&
          line.compare(end, 20, " controls placed on ") == 0) {
        return std::stoi(line.substr(digits, end - digits));
      }
      at = line.find("the ", at + 1);
    }
  }
  return 0;
}

// Why the LCL cannot stand in for what a Delphi form holds, when the proof
// of a component shows one of the known reasons; else "". These are limits
// of the stand-in, not faults of the resource: properties that the form
// stores and the LCL's classes lack (Delphi's 3-D look, the caption of a
// notebook page, ...), other than those of kDelphiOnly: the reader passed
// over them, so the tree is not the form's (with `places_only`, those of
// kNoPlace aside: the places are still the form's); and timers and bitmaps,
// which the nogui widgetset does not make.
std::string LclLimitation(const LoadProof& proof, const ComponentProof& component,
                          bool places_only = false) {
  std::string lacking;
  std::istringstream lines(component.passed_over.lacking);
  for (std::string line; std::getline(lines, line);) {
    if (!places_only || !ChangesNoPlace(line)) lacking += (lacking.empty() ? "" : " ") + line;
  }
  if (!lacking.empty()) {
    return "the LCL or a stand-in unit lacks properties that the Delphi form stores: " + lacking;
  }
  std::string failures = component.failure + "\n" + component.hosted_failure + "\n" +
                         proof.form_failure + "\n" + proof.run.output;
  if (failures.find("No timers available") != std::string::npos) {
    return "the nogui widgetset has no timers, so an enabled TTimer fails to load";
  }
  if (failures.find("Failed to get raw image description from bitmap") != std::string::npos) {
    return "the nogui widgetset makes no bitmaps, so a stored glyph or picture fails to load";
  }
  return "";
}

// The review kinds of the first component.
constexpr char kCannotHold[] = " cannot hold controls; ";
constexpr char kOutside[] = " outside its ";

// A fault that the proof shows the user would see: the control it concerns,
// and what is wrong.
struct Problem {
  std::string control;
  std::string text;
};

// What the user sees of the component against what the form showed. With
// the whole form, the panel has the size of the form's client area, every
// control the form showed is shown where the form showed it, and no review
// line of the first component's kinds is written.
// Without it, every control the form showed that the component does not
// show is named by such a line: inside the first component only when that
// cannot hold controls; after it when it cannot hold controls or when the
// line of the controls outside it counts at least the top-level controls
// that hold the hidden ones. `summary` gets the SeenSummary.
std::vector<Problem> ShownProblems(const LoadProof& proof, const ComponentProof& component,
                                   bool whole_form, const std::string& review,
                                   std::string* summary) {
  std::vector<Problem> problems;
  std::vector<SeenControl> seen =
      SeenControls(proof.form, component.places, whole_form, component.hosted_failure);
  *summary = SeenSummary(seen);
  int cannot_hold = ReviewedControls(review, kCannotHold);
  int outside = ReviewedControls(review, kOutside);
  if (whole_form) {
    for (const SeenControl& s : seen) {
      if (s.seen != Seen::kAtItsPlace) {
        problems.push_back({s.name, std::string(s.seen == Seen::kHidden ? "hidden" : "elsewhere") +
                                        " in the whole form: " + s.why});
      }
    }
    if (cannot_hold + outside > 0) {
      problems.push_back({"", "the whole form's review names the first component: " + review});
    }
    // The panel is the form's client area.
    if (!proof.form.empty() && !component.places.empty() &&
        (component.places[0].width != proof.form[0].client_width ||
         component.places[0].height != proof.form[0].client_height)) {
      problems.push_back(
          {component.places[0].name, "the panel is " + std::to_string(component.places[0].width) +
                                         " x " + std::to_string(component.places[0].height) +
                                         ", the form's client area " +
                                         std::to_string(proof.form[0].client_width) + " x " +
                                         std::to_string(proof.form[0].client_height)});
    }
    return problems;
  }
  const std::string root = component.places.empty() ? "" : component.places[0].name;
  std::set<std::string> hidden_outside;
  for (const SeenControl& s : seen) {
    if (s.seen != Seen::kHidden || cannot_hold > 0) continue;
    if (s.top_level == root) {
      problems.push_back({s.name, "hidden on " + root + " with no review line: " + s.why});
    } else {
      hidden_outside.insert(s.top_level);
    }
  }
  if (static_cast<int>(hidden_outside.size()) > outside) {
    for (const SeenControl& s : seen) {
      if (s.seen == Seen::kHidden && hidden_outside.count(s.top_level) > 0) {
        problems.push_back({s.name, "hidden beside " + root + ", and the review counts " +
                                        std::to_string(outside) + " of the " +
                                        std::to_string(hidden_outside.size()) +
                                        " top-level controls that hold the hidden ones: " + s.why});
      }
    }
  }
  return problems;
}

// A loss that the proof shows and that navro's rules cannot see, because the
// form stores what the IDE never writes alone: the unit (a corpus pair, or
// "example" for the worked example), the mode, the control ("*": every
// control) and why. The worked example's form text is written by hand: the
// IDE stores Width and Height of every control and a size for every form,
// and the review takes a control by its stored size, the panel its size
// from the form's.
struct HandMadeFormLimit {
  const char* unit;
  bool whole_form;
  const char* control;
  const char* reason;
};

const HandMadeFormLimit kHandMadeFormLimits[] = {
    {"example", false, "Edit1",
     "Edit1 stores neither Width nor Height, so the review, like a component with only Left "
     "and Top stored (a timer, a dialog), does not take it for a control"},
    {"example", true, "*",
     "the form stores no size, so the whole-form panel keeps TPanel's default size, which "
     "clips the form's controls"},
};

// Fails on each problem, except those that kHandMadeFormLimits lists for
// `unit` in the mode; returns the reasons of those, one line each.
std::string ExpectNoProblems(const std::vector<Problem>& problems, const std::string& unit,
                             bool whole_form, const std::string& summary) {
  std::set<std::string> limits;
  for (const Problem& problem : problems) {
    const HandMadeFormLimit* limit = nullptr;
    for (const HandMadeFormLimit& l : kHandMadeFormLimits) {
      if (l.unit == unit && l.whole_form == whole_form &&
          (std::string(l.control) == "*" || l.control == problem.control)) {
        limit = &l;
      }
    }
    if (limit != nullptr) {
      limits.insert(limit->reason);
    } else {
      ADD_FAILURE() << problem.control << ": " << problem.text << "\n" << summary;
    }
  }
  std::string reasons;
  for (const std::string& reason : limits) reasons += reason + "\n";
  return reasons;
}

class LoadProofTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string& missing = FreePascal::Find().missing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    std::string gtk2 = FreePascal::Find().Gtk2Missing();
    RecordProperty("widgetset", gtk2.empty() ? "gtk2" : "nogui: " + gtk2);
  }
  ScopedTempDir dir_;
};

// The worked example, whose unit compiles as it is: with the 16-bit resource,
// repackaged; with the 32-bit one that --res32 writes; and with the 32-bit one
// written because its uses clause names Windows (a stand-in unit here). The
// panel keeps its size; Button1 (a field of the class) and Edit1 (no field:
// registered) are loaded with their positions. In its host, the component
// shows the panel and its button where the form showed them; Edit1, below
// the panel on the form, lies outside it. The whole form must show all three
// where the form did.
TEST_F(LoadProofTest, TheWorkedExampleLoadsItsResource) {
  const std::string unit = ReadFile(testing::ExamplesDir() + "/unit1.pas");
  const std::string dfm = ReadFile(testing::ExamplesDir() + "/unit1.dfm");
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string pas;
    bool is_32_bit;
  } cases[] = {
      {"16-bit", {}, unit, false},
      {"--res32", {"--res32"}, unit, true},
      {"uses Windows", {}, testing::Replaced(unit, "SysUtils, ", "Windows, SysUtils, "), true},
  };
  std::string limits;  // the losses that the hand-made form hides from the rules
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_.File("unit1.pas"), c.pas);
    WriteFile(dir_.File("unit1.dfm"), dfm);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"unit1", kUnit, "Samples"});
    fs::remove(dir_.File(std::string(kUnit) + ".pas"));
    auto r = RunNavroExe(args, dir_.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto resource = testing::ReadOneResource(ReadFile(dir_.File(std::string(kUnit) + ".res")));
    ASSERT_TRUE(resource.has_value());
    EXPECT_EQ(resource->is_32_bit, c.is_32_bit);

    LoadProof proof = ProveLoad(dir_.path(), {kUnit}, dfm);
    ASSERT_TRUE(proof.compiled) << proof.compile_error;
    EXPECT_EQ(proof.run.exit_code, 0) << proof.run.output;
    const ComponentProof& component = proof.components[0];
    EXPECT_EQ(component.failure + component.hosted_failure + proof.form_failure, "");
    EXPECT_EQ(component.stored,
              "Panel1: TPanel1\n  Width=185\n  Height=41\n"
              "Button1: TButton\n  Left=8\n"
              "Edit1: TEdit\n  Top=56\n");
    EXPECT_EQ(component.loaded, component.stored) << proof.run.output;
    EXPECT_EQ(component.misplaced, "");
    EXPECT_EQ(proof.run.output.find("Skipped="), std::string::npos) << proof.run.output;
    if (!ShowsPlaces()) continue;
    std::string summary;
    limits += ExpectNoProblems(ShownProblems(proof, component, false, r.err, &summary), "example",
                               false, summary);
    EXPECT_EQ(summary.substr(0, summary.find('\n')), "2 at its place, 0 elsewhere, 1 hidden")
        << summary;
    EXPECT_NE(summary.find("hidden Edit1: Edit1 "), std::string::npos) << summary;
  }

  WriteFile(dir_.File("unit1.pas"), unit);
  auto r = RunNavroExe({"--whole-form", "unit1", kWholeUnit}, dir_.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  LoadProof proof = ProveLoad(dir_.path(), {kWholeUnit}, dfm);
  ASSERT_TRUE(proof.compiled) << proof.compile_error;
  EXPECT_EQ(proof.run.exit_code, 0) << proof.run.output;
  const ComponentProof& component = proof.components[0];
  EXPECT_EQ(component.failure + component.hosted_failure + proof.form_failure, "");
  EXPECT_EQ(component.loaded, component.stored) << proof.run.output;
  EXPECT_EQ(component.misplaced, "");
  EXPECT_EQ(component.stored,
            "Form1: TForm1Panel\n"
            "Panel1: TPanel\n  Left=8\n  Top=8\n  Width=185\n  Height=41\n"
            "Button1: TButton\n  Left=8\n"
            "Edit1: TEdit\n  Top=56\n");
  if (!ShowsPlaces()) return;
  std::string summary;
  limits += ExpectNoProblems(ShownProblems(proof, component, true, r.err, &summary), "example",
                             true, summary);
  RecordProperty("whole_form", summary);
  // Both losses are there, and nothing else is lost.
  EXPECT_EQ(summary.substr(0, summary.find('\n')), "0 at its place, 0 elsewhere, 3 hidden")
      << summary;
  RecordProperty("hand_made_form_limits", limits);
}

// The judge itself, on the worked example with Edit1 given a size: the
// component hides Edit1 below the panel, and the review line of the control
// outside Panel1 accounts for it. The same proof without that line is a
// problem of Edit1; and the component judged as the whole form would be has
// Panel1 and its button elsewhere, Edit1 hidden, a review line that the
// whole form must not have, and a root (Panel1) without the size of the
// form's client area.
TEST_F(LoadProofTest, ALossWithoutAReviewLineIsAProblem) {
  const std::string text =
      testing::Replaced(ReadFile(testing::ExamplesDir() + "/unit1.txt"), "    Top = 56\r\n",
                        "    Top = 56\r\n    Width = 121\r\n    Height = 21\r\n");
  WriteFile(dir_.File("unit1.pas"), ReadFile(testing::ExamplesDir() + "/unit1.pas"));
  WriteFile(dir_.File("unit1.dfm"), text);
  auto r = RunNavroExe({"unit1", kUnit}, dir_.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("the control placed on Panel1 lies outside its 185 x 41"), std::string::npos)
      << r.err;
  if (!ShowsPlaces())
    GTEST_SKIP() << "no places without GTK2: " << FreePascal::Find().Gtk2Missing();
  LoadProof proof = ProveLoad(dir_.path(), {kUnit}, text);
  ASSERT_TRUE(proof.compiled) << proof.compile_error;
  const ComponentProof& component = proof.components[0];
  auto controls = [](const std::vector<Problem>& problems) {
    std::string names;
    for (const Problem& p : problems) names += p.control + ";";
    return names;
  };
  std::string summary;
  EXPECT_EQ(controls(ShownProblems(proof, component, false, r.err, &summary)), "") << summary;
  EXPECT_EQ(summary.substr(0, summary.find('\n')), "2 at its place, 0 elsewhere, 1 hidden")
      << summary;
  EXPECT_EQ(controls(ShownProblems(proof, component, false, "", &summary)), "Edit1;");
  // A line that counts more than one control.
  EXPECT_EQ(ReviewedControls("p.pas:9: the 12 controls placed on P lie outside its 9 x 9 and "
                             "will not show as on the form; --whole-form keeps the form's layout",
                             kOutside),
            12);
  EXPECT_EQ(controls(ShownProblems(proof, component, true, r.err, &summary)),
            "Panel1;Button1;Edit1;;Panel1;");
}

// The reader passes over the properties that the LCL's classes lack, and the
// program names each with its component: IsControl, which a loaded tree does
// without, on the root and on a control; Ctl3D, which it does not, stays a
// limit of the stand-in for the tree, but not for the places. The tree is
// loaded whole either way.
TEST_F(LoadProofTest, PropertiesTheLclLacksArePassedOverAndNamed) {
  const std::string text = ReadFile(testing::ExamplesDir() + "/unit1.txt");
  struct Case {
    const char* name;
    std::string dfm;
    std::string accepted, lacking;
  } cases[] = {
      {"IsControl",
       testing::Replaced(testing::Replaced(text, "    TabOrder = 0\r\n",
                                           "    IsControl = True\r\n    TabOrder = 0\r\n"),
                         "      Left = 8\r\n", "      Left = 8\r\n      IsControl = True\r\n"),
       "Panel1: TPanel1.IsControl\nButton1: TButton.IsControl\n", ""},
      {"Ctl3D",
       testing::Replaced(text, "    Top = 56\r\n", "    Top = 56\r\n    Ctl3D = False\r\n"), "",
       "Edit1: TEdit.Ctl3D\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_.File("unit1.pas"), ReadFile(testing::ExamplesDir() + "/unit1.pas"));
    WriteFile(dir_.File("unit1.dfm"), c.dfm);
    fs::remove(dir_.File(std::string(kUnit) + ".pas"));
    auto r = RunNavroExe({"unit1", kUnit}, dir_.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;

    LoadProof proof = ProveLoad(dir_.path(), {kUnit});
    ASSERT_TRUE(proof.compiled) << proof.compile_error;
    EXPECT_EQ(proof.run.exit_code, 0) << proof.run.output;
    const ComponentProof& component = proof.components[0];
    EXPECT_EQ(component.passed_over.accepted, c.accepted) << proof.run.output;
    EXPECT_EQ(component.passed_over.lacking, c.lacking) << proof.run.output;
    EXPECT_EQ(component.passed_over.unstored, "");
    EXPECT_EQ(component.loaded, component.stored) << proof.run.output;
    EXPECT_EQ(LclLimitation(proof, component).empty(), c.lacking.empty());
    // Neither changes where a control is.
    EXPECT_EQ(LclLimitation(proof, component, true), "");
  }
}

// Every corpus unit that navro converts and Free Pascal compiles, in both
// modes: the component loads its resource, and shows what the form showed
// (ShownProblems), the form itself loaded beside it. Both
// components go into one program; where that does not compile, each is
// tried alone. Units that do not compile (units Free Pascal does not have,
// classes the LCL lacks, code of the form that only a Delphi compiler takes)
// are skipped with fpc's first error. Of the properties that the LCL's
// classes lack, the reader may pass over only those of kDelphiOnly; any other
// that the form stores is a limit of the stand-in and skips the mode, and one
// that the form does not store fails it. Controls that do not get the parent
// the form gave them are the ones placed on a first component that cannot
// hold controls: the run names that in its review list, and only then.
class CorpusLoadProofTest : public LoadProofTest,
                            public ::testing::WithParamInterface<std::string> {};

TEST_P(CorpusLoadProofTest, ShowsWhatTheFormShowed) {
  auto [pas, dfm] = testing::FindCorpusPair(GetParam());
  std::string base = pas.stem().string();
  const std::string form_file = ReadFile(dfm.string());
  WriteFile(dir_.File(base + ".pas"), ReadFile(pas.string()));
  WriteFile(dir_.File(base + ".dfm"), form_file);
  struct Mode {
    const char* unit;
    bool whole_form;
    testing::RunResult run;
  };
  std::vector<Mode> modes;
  std::string not_converted;
  for (bool whole_form : {false, true}) {
    const char* unit = whole_form ? kWholeUnit : kUnit;
    std::vector<std::string> args = {base, unit};
    if (whole_form) args.insert(args.begin(), "--whole-form");
    auto r = RunNavroExe(args, dir_.path());
    if (r.exit_code == 0) {
      modes.push_back({unit, whole_form, r});
    } else {
      not_converted +=
          std::string(whole_form ? " whole form: " : " default: ") + testing::OneLine(r.err) + ";";
    }
  }
  if (modes.empty()) GTEST_SKIP() << "navro does not convert it:" << not_converted;

  // Each proof with the modes it holds.
  std::vector<std::pair<LoadProof, std::vector<const Mode*>>> proofs;
  std::vector<std::string> units;
  for (const Mode& m : modes) units.push_back(m.unit);
  LoadProof both = ProveLoad(dir_.path(), units, form_file);
  ASSERT_TRUE(both.form_error.empty()) << both.form_error;
  std::string compile_errors;
  if (both.compiled || modes.size() == 1) {
    std::vector<const Mode*> held;
    for (const Mode& m : modes) held.push_back(&m);
    if (both.compiled)
      proofs.emplace_back(std::move(both), held);
    else
      compile_errors = both.compile_error;
  } else {
    for (const Mode& m : modes) {
      LoadProof alone = ProveLoad(dir_.path(), {m.unit}, form_file);
      if (alone.compiled) {
        proofs.emplace_back(std::move(alone), std::vector<const Mode*>{&m});
      } else {
        compile_errors +=
            std::string(m.whole_form ? " whole form: " : " default: ") + alone.compile_error + ";";
      }
    }
  }
  if (proofs.empty()) GTEST_SKIP() << "does not compile: " << compile_errors;

  std::string limits, hand_made;
  int judged = 0;
  for (const auto& [proof, held] : proofs) {
    for (size_t i = 0; i < held.size(); ++i) {
      const Mode& m = *held[i];
      const ComponentProof& component = proof.components[i];
      SCOPED_TRACE(m.whole_form ? "whole form" : "default");
      EXPECT_EQ(component.passed_over.unstored, "") << component.section;
      RecordProperty(std::string(m.unit) + "_passed_over", component.passed_over.accepted);
      std::string limit = LclLimitation(proof, component, true);
      bool cannot_hold = !m.whole_form && m.run.err.find(kCannotHold) != std::string::npos;
      // Delphi's reader gives a control any windowed control for its parent;
      // the LCL refuses one whose class does not accept controls (a memo).
      // Where navro names no class that cannot hold controls, that is the
      // stand-in's limit.
      std::string refused = component.failure + component.hosted_failure;
      if (limit.empty() && !cannot_hold &&
          refused.find("can't have control of class") != std::string::npos) {
        limit = "the LCL refuses a parent that Delphi's reader takes: " +
                (component.failure.empty() ? component.hosted_failure : component.failure);
      }
      if (!limit.empty()) {
        limits += std::string(m.whole_form ? " whole form: " : " default: ") + limit + ";";
        continue;
      }
      ++judged;
      EXPECT_EQ(proof.run.exit_code, 0) << proof.run.output;
      EXPECT_EQ(component.failure, "") << component.section;
      // The tree is the form's unless a property of kNoPlace was passed over.
      if (LclLimitation(proof, component).empty()) {
        EXPECT_EQ(component.loaded, component.stored) << component.section;
      }
      EXPECT_EQ(proof.form_failure, "") << proof.run.output;
      EXPECT_EQ(proof.form.empty(), !ShowsPlaces()) << proof.run.output;
      if (!m.whole_form) {
        EXPECT_EQ(!component.misplaced.empty(), cannot_hold) << component.misplaced << m.run.err;
      }
      // The LCL refuses controls on a control that cannot hold them once it
      // has a parent: the component is then lost as a whole, which is what
      // the review line says of its controls.
      if (!cannot_hold) {
        EXPECT_EQ(component.hosted_failure, "") << proof.run.output;
      }
      EXPECT_EQ(OwnLoopExceptions(component.section + component.hosted_section, proof.form_section),
                "")
          << proof.run.output;
      std::string summary;
      hand_made +=
          ExpectNoProblems(ShownProblems(proof, component, m.whole_form, m.run.err, &summary),
                           GetParam(), m.whole_form, summary);
      RecordProperty(m.whole_form ? "whole_form" : "default", summary);
      RecordProperty(m.whole_form ? "whole_form_review" : "default_review", m.run.err);
    }
  }
  if (!not_converted.empty()) RecordProperty("not_converted", not_converted);
  if (!compile_errors.empty()) RecordProperty("not_compiled", compile_errors);
  if (judged == 0) GTEST_SKIP() << limits;
  if (!limits.empty()) RecordProperty("limits", limits);
  // No corpus form is hand-made.
  EXPECT_EQ(hand_made, "");
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusLoadProofTest, ::testing::ValuesIn(testing::CorpusPairIds()),
                         [](const auto& info) { return "pair" + info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusLoadProofTest);

}  // namespace
}  // namespace navro
