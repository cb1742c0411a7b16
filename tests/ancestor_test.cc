// Forms that inherit from a form, converted level by level: the top ancestor
// with --whole-form, each descendant with --ancestor UNIT naming the unit
// written for the level above. Checked through the real executable: what the
// resource of a level holds and which runs stop, what the unit of a level
// says, the real chains of corpus-inherited from the top down, and the last
// level of a chain loaded with its ancestors by Free Pascal's LCL under GTK2:
// the object built level by level must hold every object of the merged form
// with the descendant's values, each shown on the parent the form gave it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formconv/form_text.h"
#include "formconv/resource_file.h"
#include "formconv/resource_file_32.h"
#include "platform/file_system.h"
#include "platform/memory_stream.h"
#include "testing/free_pascal.h"
#include "testing/test_util.h"

namespace navro {
namespace {

namespace fs = std::filesystem;
using testing::ExampleFile;
using testing::FreePascal;
using testing::ReadFile;
using testing::Replaced;
using testing::ReplacedAll;
using testing::RunNavroExe;
using testing::ScopedTempDir;
using testing::WriteFile;

// The form text of the resource in the resource file `bytes`, 16-bit or
// 32-bit, with LF line ends.
std::string ResourceText(const std::string& bytes) {
  std::string stream;
  if (IsResourceFile32(bytes)) {
    MemoryStream wrapped;
    WriteResource(wrapped, FormStreamOfResource32(bytes));
    stream = wrapped.Bytes();
  } else {
    stream = bytes;
  }
  MemoryStream in(stream), out;
  ObjectResourceToText(in, out);
  return ReplacedAll(out.Bytes(), "\r\n", "\n");
}

std::string Lf(const std::string& text) { return ReplacedAll(text, "\r\n", "\n"); }

std::string Error(const std::string& text) { return "Navro V2.02: Error\n" + text + "\n[OK]\n"; }

const char kSyntax[] =
    "Syntax: NAVRO <SourceUnit> <TargetUnit> [PaletteTab]\n\nError: Invalid parameter.";

// The worked chain of the examples: a base dialog with a bevel and OK and
// Cancel buttons, and a dialog derived from it that moves the buttons,
// renames OK and adds a label and an edit. The base is converted into
// basecomp in every test.
class AncestorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"basedlg.pas", "basedlg.dfm", "namedlg.pas", "namedlg.dfm"}) {
      WriteFile(dir_.File(file), ExampleFile(file));
    }
    auto r = RunNavroExe({"--whole-form", "basedlg", "basecomp"}, dir_.path());
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  }

  // Runs navro with `args` on the descendant namedlg, whose form text is
  // `form` (the example's when empty) and unit `unit`.
  testing::RunResult RunDescendant(const std::vector<std::string>& args, const std::string& form,
                                   const std::string& unit = "") {
    WriteFile(dir_.File("namedlg.dfm"), form.empty() ? ExampleFile("namedlg.dfm") : form);
    WriteFile(dir_.File("namedlg.pas"), unit.empty() ? ExampleFile("namedlg.pas") : unit);
    fs::remove(dir_.File("namecomp.pas"));
    fs::remove(dir_.File("namecomp.res"));
    return RunNavroExe(args, dir_.path());
  }

  ScopedTempDir dir_;
};

// The example's descendant form with its root's property lines replaced by
// `root` and `objects` after its own.
std::string DescendantForm(const std::string& root, const std::string& objects = "") {
  return "inherited NameDialog: TNameDialog\n" + root +
         "  inherited Bevel1: TBevel\n    Height = 144\n  end\n"
         "  inherited OKButton: TButton\n    Top = 164\n    Caption = 'Save'\n  end\n"
         "  object NameLabel: TLabel [3]\n    Left = 24\n    Caption = 'Name:'\n  end\n" +
         objects + "end\n";
}

const char kDescendantObjects[] =
    "  inherited Bevel1: TBevel\n    Height = 144\n  end\n"
    "  inherited OKButton: TButton\n    Top = 164\n    Caption = 'Save'\n  end\n"
    "  object NameLabel: TLabel [3]\n    Left = 24\n    Caption = 'Name:'\n  end\n";

TEST_F(AncestorTest, FormStageKeepsTheDifferencesAndWritesOnlyTheSize) {
  struct Row {
    const char* name;
    std::string root;     // the form's own property lines
    std::string written;  // the resource root's property lines
  } rows[] = {
      {"client size stored", "  Caption = 'x'\n  ClientHeight = 200\n  ClientWidth = 330\n",
       "  Width = 330\n  Height = 200\n"},
      {"window size less its frame", "  Width = 336\n  Height = 227\n",
       "  Width = 328\n  Height = 200\n"},
      {"a menu bar too", "  Width = 336\n  Height = 246\n  Menu = MainMenu1\n",
       "  Width = 328\n  Height = 200\n"},
      {"one dimension only", "  ClientHeight = 90\n", "  Height = 90\n"},
      {"carried properties as they stand, a font with ParentFont",
       "  Color = clRed\n  Font.Color = clBlue\n  Font.Name = 'Arial'\n  Tag = 7\n"
       "  OnClick = FormClick\n  Position = poScreenCenter\n",
       "  Color = clRed\n  Font.Color = clBlue\n  Font.Name = 'Arial'\n  Tag = 7\n"
       "  OnClick = FormClick\n  ParentFont = False\n"},
      {"nothing stored, nothing added", "  Caption = 'x'\n", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto r =
        RunDescendant({"--ancestor", "basecomp", "namedlg", "namecomp"}, DescendantForm(row.root));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(
        ResourceText(ReadFile(dir_.File("namecomp.res"))),
        "inherited NameDialog: TNameDialogPanel\n" + row.written + kDescendantObjects + "end\n");
    EXPECT_NE(r.out.find("Resource file: namecomp.res (32-bit)\nComponent: TNameDialogPanel\n"
                         "Ancestor: TBaseDialogPanel\n"),
              std::string::npos)
        << r.out;
  }

  // Aligned controls give no size: the form's file holds only what differs.
  auto r = RunDescendant({"--ancestor", "basecomp", "namedlg", "namecomp"},
                         DescendantForm("",
                                        "  object Grid: TPanel [4]\n    Left = 0\n"
                                        "    Width = 300\n    Align = alClient\n  end\n"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ResourceText(ReadFile(dir_.File("namecomp.res"))).substr(0, 57),
            "inherited NameDialog: TNameDialogPanel\n  inherited Bevel1");

  // A form with no components of its own: the root's properties alone.
  r = RunDescendant(
      {"--ancestor", "basecomp", "namedlg", "namecomp"},
      "inherited NameDialog: TNameDialog\n  Caption = 'x'\n  ClientWidth = 99\nend\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ResourceText(ReadFile(dir_.File("namecomp.res"))),
            "inherited NameDialog: TNameDialogPanel\n  Width = 99\nend\n");
}

// A frame derived from a frame keeps its size: a frame has no window frame
// around its client area.
TEST(AncestorFrameTest, AFrameDerivedFromAFrameKeepsItsSize) {
  ScopedTempDir dir;
  WriteFile(dir.File("baseframe.pas"),
            "unit BaseFrame;\n\ninterface\n\nuses\n  Classes, Controls, Forms, StdCtrls;\n\n"
            "type\n  TBaseFrame = class(TFrame)\n    Title: TLabel;\n  end;\n\n"
            "implementation\n\n{$R *.DFM}\n\nend.\n");
  WriteFile(dir.File("baseframe.dfm"),
            "object BaseFrame: TBaseFrame\n  Width = 320\n  Height = 240\n"
            "  object Title: TLabel\n    Left = 8\n  end\nend\n");
  WriteFile(dir.File("nameframe.pas"),
            "unit NameFrame;\n\ninterface\n\nuses\n  Classes, Controls, Forms, StdCtrls, "
            "BaseFrame;\n\ntype\n  TNameFrame = class(TBaseFrame)\n  end;\n\n"
            "implementation\n\n{$R *.DFM}\n\nend.\n");
  WriteFile(dir.File("nameframe.dfm"),
            "inherited NameFrame: TNameFrame\n  Width = 300\n  Height = 200\n"
            "  inherited Title: TLabel\n    Left = 16\n  end\nend\n");
  auto r = RunNavroExe({"--whole-form", "baseframe", "basecomp"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  r = RunNavroExe({"--ancestor", "basecomp", "nameframe", "namecomp"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ResourceText(ReadFile(dir.File("namecomp.res"))),
            "inherited NameFrame: TNameFramePanel\n  Width = 300\n  Height = 200\n"
            "  inherited Title: TLabel\n    Left = 16\n  end\nend\n");
}

TEST_F(AncestorTest, FormStageRefusals) {
  WriteFile(dir_.File("loose.pas"), "unit loose;\ninterface\nimplementation\nend.\n");
  fs::copy_file(dir_.File("basecomp.pas"), dir_.File("nores.pas"));
  std::string example = ExampleFile("namedlg.dfm");
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string form;  // empty: the example's
    std::string message;
  } rows[] = {
      {"no such unit",
       {"--ancestor", "nosuch", "namedlg", "namecomp"},
       "",
       "No component class with a resource in nosuch.pas."},
      {"no class that loads a resource",
       {"--ancestor", "loose", "namedlg", "namecomp"},
       "",
       "No component class with a resource in loose.pas."},
      {"no resource",
       {"--ancestor", "nores", "namedlg", "namecomp"},
       "",
       "File nores.res not found."},
      {"the form does not inherit",
       {"--ancestor", "basecomp", "basedlg", "namecomp"},
       "",
       "Form BaseDialog does not inherit from another form; leave out --ancestor."},
      {"an inherited object the ancestor does not hold",
       {"--ancestor", "basecomp", "namedlg", "namecomp"},
       DescendantForm("", "  inherited HelpButton: TButton\n    Top = 1\n  end\n"),
       "Component HelpButton comes from an ancestor form, but basecomp.res does not hold it."},
      {"with --res16", {"--res16", "--ancestor", "basecomp", "namedlg", "namecomp"}, "", kSyntax},
      {"twice",
       {"--ancestor", "basecomp", "--ancestor", "basecomp", "namedlg", "namecomp"},
       "",
       kSyntax},
      {"--whole-form alone on a form that inherits",
       {"--whole-form", "namedlg", "namecomp"},
       "",
       "Component NameDialog comes from an ancestor form; convert that form with --whole-form "
       "first, then this one with --ancestor UNIT."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto r = RunDescendant(row.args, row.form);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(ReplacedAll(r.err, "\r", "\n"), Error(row.message));
    EXPECT_FALSE(testing::PathExists(dir_.File("namecomp.pas")));
    EXPECT_FALSE(testing::PathExists(dir_.File("namecomp.res")));
  }
  // A form whose file stores no flags inherits by its class header.
  std::string plain = Replaced(example, "inherited NameDialog", "object NameDialog");
  for (const char* object : {"Bevel1", "OKButton", "CancelButton"}) {
    plain = Replaced(plain, std::string("inherited ") + object, std::string("object ") + object);
  }
  auto r = RunDescendant({"--ancestor", "basecomp", "namedlg", "namecomp"}, plain);
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

// The unit of the worked chain's descendant, as the run writes it.
const char kNameComp[] =
    "unit namecomp;\n\ninterface\n\nuses\n  Classes, Controls, Forms, StdCtrls, ExtCtrls, "
    "basecomp;\n\ntype\n  TNameDialogPanel = class(TBaseDialogPanel)\n    NameLabel: TLabel;\n"
    "    NameEdit: TEdit;\n  private\n    { Private declarations }\n  public\n"
    "    { Public declarations }\n    constructor Create(AOwner: TComponent); override;\n"
    "  end;\n\n\nimplementation\n\n{$R *.RES}\n\nconstructor TNameDialogPanel.Create(AOwner: "
    "TComponent);\nbegin\n  inherited Create(AOwner);\n  ReadComponentRes('TNameDialogPanel',"
    "self);\n  NameEdit.Text := 'Anonymous';\nend;\n\nend.\n";

TEST_F(AncestorTest, UnitDerivesFromTheAncestorsComponentAndNamesItsUnit) {
  std::string unit = ExampleFile("namedlg.pas");
  auto r = RunDescendant({"--ancestor", "basecomp", "namedlg", "namecomp"}, "");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Lf(ReadFile(dir_.File("namecomp.pas"))), kNameComp);
  EXPECT_EQ(r.err,
            "namecomp.pas:24: inherited call in FormCreate removed: the ancestor's constructor "
            "runs its own, before this level's resource is read\n");

  struct Row {
    const char* name;
    std::string unit;
    std::vector<std::string> args;
    std::vector<std::string> lines;  // lines the written unit holds
    std::string review;
  } rows[] = {
      {"inherited removed from FormCreate and FormDestroy, kept elsewhere",
       Replaced(Replaced(unit, "    procedure FormCreate(Sender: TObject);\r\n",
                         "    procedure FormCreate(Sender: TObject);\r\n"
                         "    procedure FormDestroy(Sender: TObject);\r\n"
                         "    procedure Loaded; override;\r\n"),
                "\r\nend.",
                "\r\nprocedure TNameDialog.FormDestroy(Sender: TObject);\r\nbegin\r\n"
                "  Inherited;\r\n  NameEdit.Tag := 0;\r\nend;\r\n\r\n"
                "procedure TNameDialog.Loaded;\r\nbegin\r\n  inherited;\r\nend;\r\n\r\nend."),
       {"basecomp", "namedlg", "namecomp"},
       {"destructor TNameDialogPanel.Destroy;\nbegin\n  NameEdit.Tag := 0;\n  inherited "
        "Destroy;\nend;",
        "procedure TNameDialogPanel.Loaded;\nbegin\n  inherited;\nend;"},
       "namecomp.pas:31: inherited call in FormDestroy removed: the ancestor's destructor runs "
       "its own, after this level's resource is read\n"
       "namecomp.pas:37: inherited call in FormCreate removed: the ancestor's constructor runs "
       "its own, before this level's resource is read\n"},
      {"no ancestor file beside the unit: UNIT added",
       unit,
       {"lib/basecomp", "namedlg", "namecomp"},
       {"uses\n  Classes, Controls, Forms, StdCtrls, ExtCtrls, BaseDlg, basecomp;"},
       "namecomp.pas:5: basecomp added; the ancestor form's unit may still be named here\n"
       "namecomp.pas:24: inherited call in FormCreate removed: the ancestor's constructor runs "
       "its own, before this level's resource is read\n"},
      {"members of forms are the panel's to have",
       Replaced(Replaced(unit, "    procedure FormCreate(Sender: TObject);\r\n",
                         "    procedure FormCreate(Sender: TObject);\r\n"
                         "    procedure SaveClick(Sender: TObject);\r\n"),
                "\r\nend.",
                "\r\nprocedure TNameDialog.SaveClick(Sender: TObject);\r\nbegin\r\n"
                "  ModalResult := 1;\r\nend;\r\n\r\nend."),
       {"basecomp", "namedlg", "namecomp"},
       {"procedure TNameDialogPanel.SaveClick(Sender: TObject);"},
       "namecomp.pas:27: ModalResult belongs to forms; check that TPanel has it\n"
       "namecomp.pas:30: inherited call in FormCreate removed: the ancestor's constructor runs "
       "its own, before this level's resource is read\n"},
      {"UNIT named in other letter case",
       unit,
       {"BASECOMP", "namedlg", "namecomp"},
       {"uses\n  Classes, Controls, Forms, StdCtrls, ExtCtrls, basecomp;"},
       "namecomp.pas:24: inherited call in FormCreate removed: the ancestor's constructor runs "
       "its own, before this level's resource is read\n"},
      {"an entry with its file",
       Replaced(unit, "ExtCtrls, BaseDlg;", "ExtCtrls, BaseDlg in 'basedlg.pas';"),
       {"basecomp", "namedlg", "namecomp"},
       {"uses\n  Classes, Controls, Forms, StdCtrls, ExtCtrls, basecomp;"},
       "namecomp.pas:24: inherited call in FormCreate removed: the ancestor's constructor runs "
       "its own, before this level's resource is read\n"},
      {"the ancestor named in other letter case, FormCreate without inherited",
       Replaced(Replaced(unit, "ExtCtrls, BaseDlg;", "ExtCtrls, BASEDLG;"), "  inherited;\r\n", ""),
       {"basecomp", "namedlg", "namecomp"},
       {"uses\n  Classes, Controls, Forms, StdCtrls, ExtCtrls, basecomp;",
        "  TNameDialogPanel = class(TBaseDialogPanel)"},
       ""},
  };
  fs::create_directory(dir_.File("lib"));
  for (const char* file : {"basecomp.pas", "basecomp.res"}) {
    fs::copy_file(dir_.File(file), dir_.File(std::string("lib/") + file));
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    bool away = row.args[0] == "lib/basecomp";
    if (away) fs::rename(dir_.File("basedlg.pas"), dir_.File("basedlg.away"));
    std::vector<std::string> args = {"--ancestor"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    r = RunDescendant(args, "", row.unit);
    if (away) fs::rename(dir_.File("basedlg.away"), dir_.File("basedlg.pas"));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string written = Lf(ReadFile(dir_.File("namecomp.pas")));
    for (const std::string& line : row.lines) {
      EXPECT_NE(written.find(line), std::string::npos) << line << "\n---\n" << written;
    }
    EXPECT_EQ(r.err, row.review) << written;
  }
}

// A component of form text: its class, the object it stands in and the
// values it stores.
struct Stored {
  std::string name, cls, parent;
  std::map<std::string, std::string> values;
};

// The objects of form text in stream order. Properties are the lines two
// blanks deeper than their object's header; deeper lines are parts of values.
std::vector<Stored> StoredObjects(const std::string& text) {
  std::vector<Stored> objects;
  std::vector<std::pair<size_t, size_t>> open;  // indentation, index
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    std::string rest = line.substr(indent);
    while (!open.empty() && open.back().first >= indent) open.pop_back();
    bool header = false;
    for (const char* keyword : {"object ", "inherited ", "inline "}) {
      if (rest.rfind(keyword, 0) != 0) continue;
      std::string names = rest.substr(std::string(keyword).size());
      names = names.substr(0, names.find(" ["));
      size_t colon = names.find(": ");
      Stored object;
      object.name = colon == std::string::npos ? "" : names.substr(0, colon);
      object.cls = colon == std::string::npos ? names : names.substr(colon + 2);
      object.parent = open.empty() ? "" : objects[open.back().second].name;
      open.emplace_back(indent, objects.size());
      objects.push_back(object);
      header = true;
    }
    if (header || open.empty() || open.back().first + 2 != indent) continue;
    size_t equals = rest.find(" = ");
    if (equals != std::string::npos) {
      objects[open.back().second].values[rest.substr(0, equals)] = rest.substr(equals + 3);
    }
  }
  return objects;
}

// The form that the levels' texts give, from the top down, as the reader
// builds it: an inherited object takes the later level's values, a new one
// joins; the root takes each level's name and values.
std::vector<Stored> MergedForm(const std::vector<std::string>& levels) {
  std::vector<Stored> merged;
  for (const std::string& text : levels) {
    std::vector<Stored> objects = StoredObjects(text);
    if (objects.empty()) continue;
    for (size_t i = 0; i < objects.size(); ++i) {
      Stored& object = objects[i];
      auto found = i == 0 ? merged.begin()
                          : std::find_if(merged.begin() + (merged.empty() ? 0 : 1), merged.end(),
                                         [&](const Stored& m) { return m.name == object.name; });
      if (i == 0 && merged.empty()) found = merged.end();
      if (i > 0 && !merged.empty() && object.parent == objects[0].name) {
        object.parent = "";  // the root, whatever its name at this level
      }
      if (found == merged.end()) {
        merged.push_back(object);
        continue;
      }
      found->name = object.name;
      found->parent = object.parent;
      for (const auto& [key, value] : object.values) found->values[key] = value;
    }
  }
  return merged;
}

// What the program printed: each component's values by name.
std::map<std::string, std::map<std::string, std::string>> PrintedObjects(const std::string& output,
                                                                         std::string* root) {
  std::map<std::string, std::map<std::string, std::string>> printed;
  std::map<std::string, std::string>* current = nullptr;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    size_t colon = line.find(": ");
    if (!line.empty() && line[0] != ' ' && colon != std::string::npos &&
        line.rfind("Skipped=", 0) != 0) {
      std::string name = line.substr(0, colon);
      current = &printed[name];
      (*current)["Class"] = line.substr(colon + 2);
      if (root->empty()) *root = name;
    } else if (current != nullptr && line.rfind("  ", 0) == 0) {
      size_t equals = line.find('=');
      if (equals != std::string::npos)
        (*current)[line.substr(2, equals - 2)] = line.substr(equals + 1);
    }
  }
  return printed;
}

// The differences between the merged form and what the program printed, one
// line each; empty when every object is there with the merged form's values,
// on its parent and shown. Width and Height are compared for the root only
// (labels and edits size themselves to their font), Left, Top, Caption, Text
// and Tag wherever a level stores them; of the root, its values are the
// size it should have.
std::string CompareWithMerged(const std::vector<Stored>& merged, const std::string& output) {
  std::string root;
  auto printed = PrintedObjects(output, &root);
  std::string differences;
  for (size_t i = 0; i < merged.size(); ++i) {
    const Stored& object = merged[i];
    std::string name = i == 0 ? root : object.name;
    auto found = printed.find(name);
    if (found == printed.end()) {
      differences += object.name + ": not loaded\n";
      continue;
    }
    auto& values = found->second;
    auto expect = [&](const std::string& key, const std::string& value) {
      if (values[key] != value) {
        differences += object.name + "." + key + " = " + values[key] + ", not " + value + "\n";
      }
    };
    if (i > 0) expect("Class", object.cls);
    expect("Parent", i == 0 ? "Host" : object.parent.empty() ? root : object.parent);
    auto visible = object.values.find("Visible");
    expect("Showing",
           visible != object.values.end() && visible->second == "False" ? "FALSE" : "TRUE");
    std::vector<std::string> keys = {"Left", "Top", "Caption", "Text", "Tag"};
    if (i == 0) keys = {"Width", "Height"};
    for (const std::string& key : keys) {
      auto stored = object.values.find(key);
      if (stored == object.values.end()) continue;
      bool text = key == "Caption" || key == "Text";
      expect(key, text ? testing::EscapedBytes(testing::FormTextStringBytes(stored->second))
                       : stored->second);
    }
  }
  return differences;
}

// The first error line fpc reports, else all it printed.
std::string FirstError(const std::string& output) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Error: ") != std::string::npos || line.find("Fatal: ") != std::string::npos) {
      return line;
    }
  }
  return output;
}

struct LoadResult {
  std::string skip;  // why it could not be built; empty when it ran
  testing::ProgramOutput built;
  std::string differences;
};

// The file of unit `unit` in `dir`, its name in any letter case
// (OKCANCL1.PAS).
std::string UnitFile(const std::string& dir, const std::string& unit) {
  return FindFileAnyCase(dir + "/" + unit + ".pas");
}

// The form text of the form file of unit `unit` in `dir`: binary or text.
std::string OriginalFormText(const std::string& dir, const std::string& unit) {
  std::string bytes = ReadFile(dir + "/" + unit + ".dfm");
  if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == 0xFF) return ResourceText(bytes);
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  return Lf(bytes);
}

// Builds the program that creates the component of the last of `units`
// (written in `dir`, each with its resource) on a host form under GTK2,
// and compares what it loaded with the merged form of the original form
// files of `originals` (the form units of the levels, in `dir` too), the
// client size of the form being the component's size. `expected` lines
// must be printed too ("Name.Key=Value").
LoadResult LoadLastLevel(const std::string& dir, const std::vector<std::string>& units,
                         const std::vector<std::string>& originals, const std::string& last_class,
                         const std::vector<std::string>& expected = {}) {
  LoadResult result;
  const FreePascal& fpc = FreePascal::Find();
  if (!fpc.missing().empty()) {
    result.skip = fpc.missing();
    return result;
  }
  std::string gtk2 = fpc.Gtk2Missing();
  if (!gtk2.empty()) {
    result.skip = gtk2;
    return result;
  }
  std::vector<std::string> levels;
  std::set<std::string> classes;
  for (const std::string& unit : units) {
    std::string res = ReadFile(dir + "/" + unit + ".res");
    // Free Pascal links 32-bit resource files only: a 16-bit one is
    // repackaged, with the same form stream inside. The units' {$R *.RES}
    // names the file with the extension as written.
    std::string linked = res;
    if (!IsResourceFile32(res)) {
      MemoryStream repackaged;
      WriteResource32(repackaged, std::string_view(res).substr(ReadResourceHeader(res)));
      linked = repackaged.Bytes();
    }
    WriteFile(dir + "/" + unit + ".RES", linked);
    std::vector<Stored> objects = StoredObjects(ResourceText(res));
    for (size_t i = 1; i < objects.size(); ++i) classes.insert(objects[i].cls);
  }
  for (const std::string& unit : originals) levels.push_back(OriginalFormText(dir, unit));
  WriteFile(dir + "/mergedtree.pas",
            ReadFile(testing::FixturesDir() + "/../pascal/mergedtree.pas"));
  std::string registered;
  for (const std::string& c : classes) registered += (registered.empty() ? "" : ", ") + c;
  std::string program =
      "program ancestorload;\n\nuses\n  Interfaces, Classes, Forms, StdCtrls, ExtCtrls, "
      "Buttons, ComCtrls, MergedTree, " +
      units.back() + ";\n\ntype\n  TLoaded = class(" + last_class +
      ")\n  protected\n    procedure ReadState(Reader: TReader); override;\n  end;\n\n"
      "procedure TLoaded.ReadState(Reader: TReader);\nbegin\n  PassOverUnknown(Reader);\n"
      "  inherited ReadState(Reader);\nend;\n\nvar\n  Host: TForm;\n  Loaded: TLoaded;\n\n"
      "begin\n  RegisterClasses([" +
      registered +
      "]);\n  Application.Initialize;\n  Host := TForm.CreateNew(nil);\n"
      "  Host.Name := 'Host';\n  Loaded := TLoaded.Create(Host);\n  Host.Show;\n"
      "  Application.ProcessMessages;\n  PrintMergedTree(Loaded);\nend.\n";
  WriteFile(dir + "/ancestorload.pas", program);
  // Only a chain whose original compiles here can be judged: the original's
  // last level, with its ancestors' units beside it, in a folder of its own.
  std::string originals_dir = dir + "/originals";
  fs::create_directories(originals_dir);
  for (const std::string& unit : originals) {
    fs::copy_file(UnitFile(dir, unit), originals_dir + "/" + unit + ".pas",
                  fs::copy_options::overwrite_existing);
    // The form file as the resource a 32-bit compiler links, under both
    // spellings of the unit's {$R *.DFM}.
    MemoryStream text(OriginalFormText(dir, unit)), resource;
    ObjectTextToResource(text, resource, ResourceFormat::k32Bit, FormTextRules::kLater);
    for (const char* ext : {".dfm", ".DFM"}) {
      WriteFile(originals_dir + "/" + unit + ext, resource.Bytes());
    }
  }
  testing::ProcessOutput original =
      fpc.Compile(originals_dir, originals.back() + ".pas", {}, testing::Widgetset::kGtk2);
  if (original.exit_code != 0) {
    result.skip = "the original does not compile here: " + FirstError(original.output);
    return result;
  }
  result.built = fpc.CompileAndRun(dir, "ancestorload.pas", {}, testing::Widgetset::kGtk2);
  if (result.built.compile.exit_code != 0) {
    result.differences = "the original compiles, the units written do not: " +
                         FirstError(result.built.compile.output) + "\n";
    return result;
  }
  std::vector<Stored> merged = MergedForm(levels);
  // The component is the form's client area.
  std::map<std::string, std::string> root_size;
  for (const auto& [key, value] : merged.front().values) {
    if (key == "ClientWidth") root_size["Width"] = value;
    if (key == "ClientHeight") root_size["Height"] = value;
  }
  merged.front().values = root_size;
  result.differences = CompareWithMerged(merged, result.built.run.output);
  std::string root;
  auto printed = PrintedObjects(result.built.run.output, &root);
  for (const std::string& line : expected) {
    size_t dot = line.find('.'), equals = line.find('=');
    std::string name = line.substr(0, dot), key = line.substr(dot + 1, equals - dot - 1);
    std::string value = printed[name][key];
    if (value != line.substr(equals + 1)) result.differences += line + ", printed " + value + "\n";
  }
  return result;
}

TEST_F(AncestorTest, WorkedChainLoadsLevelByLevelOnAHostForm) {
  auto r = RunDescendant({"--ancestor", "basecomp", "namedlg", "namecomp"}, "");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The ancestor's create code ran (OKButton.Tag), and the descendant's
  // (NameEdit.Text), besides every value the two resources give.
  LoadResult load =
      LoadLastLevel(dir_.path(), {"basecomp", "namecomp"}, {"basedlg", "namedlg"},
                    "TNameDialogPanel", {"OKButton.Tag=1", "NameEdit.Text=Anonymous"});
  if (!load.skip.empty()) GTEST_SKIP() << load.skip;
  EXPECT_EQ(load.differences, "") << load.built.run.output;
  EXPECT_EQ(load.built.run.exit_code, 0) << load.built.run.output;
  EXPECT_EQ(load.built.run.output.find("Skipped="), std::string::npos) << load.built.run.output;
}

// The chains of corpus-inherited, from manifest.tsv: each level's unit
// name, top ancestor first.
struct Chain {
  std::string id;
  std::vector<std::string> units;
};

// How a chain is named in the test's description: gtest would otherwise
// print its bytes, padding included.
void PrintTo(const Chain& chain, std::ostream* out) { *out << chain.id; }

std::string InheritedCorpusDir() {
  std::string corpus = testing::CorpusDir();
  if (corpus.empty()) return {};
  fs::path dir = fs::path(corpus).parent_path() / "corpus-inherited";
  return fs::exists(dir / "manifest.tsv") ? dir.string() : std::string();
}

std::vector<Chain> InheritedChains() {
  std::vector<Chain> chains;
  std::string dir = InheritedCorpusDir();
  if (dir.empty()) return chains;
  std::ifstream manifest(dir + "/manifest.tsv");
  std::string line;
  std::getline(manifest, line);  // the heading
  while (std::getline(manifest, line)) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() < 4) continue;
    Chain chain{fields[0], {}};
    std::istringstream order(ReplacedAll(fields[3], " -> ", "\t"));
    for (std::string unit; std::getline(order, unit, '\t');) chain.units.push_back(unit);
    chains.push_back(chain);
  }
  return chains;
}

// A chain converted from the top down in a folder of its own: the unit
// written for each level ("level0" for the top), the last level's class, and
// the levels whose original the grammar judge does not read.
struct ConvertedChain {
  std::vector<std::string> written;
  std::string last_class;
  std::string unjudged;
};

class InheritedCorpusTest : public ::testing::TestWithParam<Chain> {
 protected:
  void SetUp() override {
    for (const auto& file :
         fs::directory_iterator(fs::path(InheritedCorpusDir()) / GetParam().id)) {
      WriteFile(dir_.File(file.path().filename().string()), ReadFile(file.path().string()));
    }
  }

  // Converts every level, one run each over the unit written for the level
  // above, and has the grammar judge read each unit written where it reads
  // the original.
  ConvertedChain ConvertChain() {
    ConvertedChain chain;
    const FreePascal& fpc = FreePascal::Find();
    const std::vector<std::string>& units = GetParam().units;
    for (size_t level = 0; level < units.size(); ++level) {
      const std::string& unit = units[level];
      std::string target = "level" + std::to_string(level);
      // The commands a user gives; every top level here gets the 32-bit
      // resource that Free Pascal links (its unit names Windows, or its form
      // file is text).
      std::vector<std::string> args =
          level == 0 ? std::vector<std::string>{"--whole-form"}
                     : std::vector<std::string>{"--ancestor", chain.written.back()};
      args.push_back(unit);
      args.push_back(target);
      auto r = RunNavroExe(args, dir_.path());
      EXPECT_EQ(r.exit_code, 0) << unit << ": " << r.out << r.err;
      if (r.exit_code != 0) return {};
      size_t component = r.out.find("Component: ") + 11;
      chain.last_class = r.out.substr(component, r.out.find('\n', component) - component);
      chain.written.push_back(target);
      if (!fpc.parser_missing().empty()) continue;
      testing::ProcessOutput original = fpc.ParseUnit(UnitFile(dir_.path(), unit));
      if (original.exit_code != 0) {
        chain.unjudged +=
            unit + " (the original does not parse: " + testing::OneLine(original.output) + ") ";
        continue;
      }
      testing::ProcessOutput parsed = fpc.ParseUnit(dir_.File(target + ".pas"));
      EXPECT_EQ(parsed.exit_code, 0) << unit << ": " << parsed.output;
    }
    return chain;
  }

  ScopedTempDir dir_;
};

// Every chain converts from the top down, one level a run, each over the
// unit written for the level above, and every unit written passes Free
// Pascal's grammar judge where the original does.
TEST_P(InheritedCorpusTest, ConvertsFromTheTopDown) {
  ConvertedChain chain = ConvertChain();
  EXPECT_EQ(chain.written.size(), GetParam().units.size());
  RecordProperty("unjudged", chain.unjudged);
  if (!FreePascal::Find().parser_missing().empty()) {
    GTEST_SKIP() << "converted; not judged: " << FreePascal::Find().parser_missing();
  }
}

// Where the last level's original compiles here with its ancestors' units,
// the units written for the chain compile too and the last level loads with
// its ancestors; a chain whose originals need units of their project or of
// other packages is skipped with fpc's first error.
TEST_P(InheritedCorpusTest, LastLevelLoadsWithItsAncestors) {
  ConvertedChain chain = ConvertChain();
  ASSERT_EQ(chain.written.size(), GetParam().units.size());
  LoadResult load = LoadLastLevel(dir_.path(), chain.written, GetParam().units, chain.last_class);
  if (!load.skip.empty()) GTEST_SKIP() << GetParam().units.back() << ": " << load.skip;
  EXPECT_EQ(load.differences, "") << load.built.run.output;
  EXPECT_EQ(load.built.run.exit_code, 0) << load.built.run.output;
}

INSTANTIATE_TEST_SUITE_P(Chains, InheritedCorpusTest, ::testing::ValuesIn(InheritedChains()),
                         [](const auto& info) { return "chain" + info.param.id; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(InheritedCorpusTest);

}  // namespace
}  // namespace navro
