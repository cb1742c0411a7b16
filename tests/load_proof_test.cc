// A generated component loads its resource at run time. Free Pascal with the
// LCL stands in for the IDE: it compiles the generated unit with a small
// Delphi-mode program that creates the component with Create(nil) and prints
// what it loaded (tests/pascal/componenttree.pas), and that must be the form
// text of the resource's root, each control with the parent the form text
// gives it. It creates the component as a class of its own derived from the
// generated one, whose only addition gives the reader that the generated
// constructor's ReadComponentRes makes a handler for the properties that the
// LCL's classes lack: the reader passes over them, the program prints each
// one, and only a short list of Delphi-only ones, where the form stores them,
// is accepted. The program is built with the GTK2 widgetset and run on a
// virtual display of its own where both are installed, so that canvases,
// bitmaps, menus and timers are real; with the nogui widgetset otherwise. Free Pascal links only
// 32-bit resource files: a 32-bit resource is linked as navro wrote it, a
// 16-bit one is repackaged first, with the same form stream inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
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

// The target unit of every run here.
constexpr char kUnit[] = "panelx";

// The properties that the program prints, in its order.
const char* const kPrinted[] = {"Left", "Top", "Width", "Height", "Caption", "Tag", "Visible"};

// The properties of Delphi's classes that the LCL's lack and that a loaded
// tree may do without: the reader may pass over these, and only where the
// form stores them. IsControl is a streaming flag of Delphi's controls and
// changes nothing that a loaded tree shows.
const char* const kDelphiOnly[] = {"IsControl"};

// A component as the program prints it: "Name: Class", then "Property=Value".
struct Component {
  std::string header;
  std::vector<std::pair<std::string, std::string>> values;
  std::string parent;                // of a stored component: the name of the object it stands in
  std::set<std::string> properties;  // of a stored component: every property it stores
};

std::string NameOf(const std::string& header) { return header.substr(0, header.find(": ")); }

std::string Escaped(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 32 || c > 126 || c == '\\') {
      out.append("\\x").push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// The bytes of a string value of form text: 'quoted' pieces ('' for an
// apostrophe) and #n codes, perhaps joined by "+". Codes above 255 become
// UTF-8, as the LCL holds them.
std::string StringValue(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\'') {
      for (++i; i < text.size(); ++i) {
        if (text[i] == '\'' && (i + 1 == text.size() || text[i + 1] != '\'')) break;
        if (text[i] == '\'') ++i;
        bytes.push_back(text[i]);
      }
      ++i;
    } else if (text[i] == '#') {
      size_t end = text.find_first_not_of("0123456789", i + 1);
      if (end == std::string::npos) end = text.size();
      unsigned long code = std::stoul(text.substr(i + 1, end - i - 1));
      if (code < 256) {
        bytes.push_back(static_cast<char>(code));
      } else {
        testing::AppendUtf8(bytes, static_cast<uint32_t>(code));
      }
      i = end;
    } else {
      ++i;  // blanks and "+" between the pieces
    }
  }
  return bytes;
}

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
    if (name == "Caption") value = Escaped(StringValue(value));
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
// and the values it stores for them (a value the form does not store is the
// class's default, and components that a component makes itself, such as the
// buttons of a radio group, are owned by the root but not stored).
std::string TreeText(const std::vector<Component>& tree, const std::vector<Component>& stored) {
  std::string text;
  auto match = stored.begin();
  for (const Component& component : tree) {
    if (match == stored.end() || match->header != component.header) continue;
    text += component.header + "\n";
    for (const auto& [name, value] : component.values) {
      if (std::any_of(match->values.begin(), match->values.end(),
                      [&](const auto& v) { return v.first == name; })) {
        text += "  " + name + "=" + value + "\n";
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

struct LoadProof {
  bool compiled = false;
  std::string compile_error;  // the first error fpc reports
  testing::ProcessOutput run;
  std::string stored, loaded;  // the two trees as text
  std::string misplaced;       // the controls with another parent than the form's
  PassedOver passed_over;
};

// GTK2 where it can run, else nogui.
Widgetset ChosenWidgetset() {
  return FreePascal::Find().Gtk2Missing().empty() ? Widgetset::kGtk2 : Widgetset::kNogui;
}

// Builds and runs the program that loads the component of `dir`/panelx.pas
// and panelx.res.
LoadProof ProveLoad(const std::string& dir) {
  LoadProof proof;
  std::string linked = ReadFile(dir + "/" + kUnit + ".res");
  auto resource = testing::ReadOneResource(linked);
  EXPECT_TRUE(resource.has_value()) << "no resource file that navro writes";
  if (!resource) return proof;
  if (!resource->is_32_bit) {
    MemoryStream repackaged;
    WriteResource32(repackaged, resource->data);
    linked = repackaged.Bytes();
  }
  // The unit's {$R *.RES} names the file with the extension as written.
  WriteFile(dir + "/" + kUnit + ".RES", linked);

  std::vector<Component> stored = StoredTree(RootText(*resource));
  EXPECT_FALSE(stored.empty());
  if (stored.empty()) return proof;
  // The reader finds the classes of the unit's fields through the class
  // itself; any other class that the stream names (the worked example's
  // Edit1: TEdit has no field) must be registered. Registering every class
  // of the stream covers both.
  std::string root_class = stored[0].header.substr(stored[0].header.find(": ") + 2);
  std::set<std::string> classes;
  for (size_t i = 1; i < stored.size(); ++i) {
    classes.insert(stored[i].header.substr(stored[i].header.find(": ") + 2));
  }
  std::string registered;
  for (const std::string& c : classes) registered += (registered.empty() ? "" : ", ") + c;
  std::string program =
      "program loadproof;\n\nuses\n"
      "  Interfaces, Classes, Forms, StdCtrls, ExtCtrls, Buttons, Menus, Dialogs, Grids,\n"
      "  ComCtrls, Spin, CheckLst, MaskEdit, Tabs, ComponentTree, " +
      std::string(kUnit) + ";\n\ntype\n  TLoadedRoot = class(" + root_class +
      ")\n  protected\n    procedure ReadState(Reader: TReader); override;\n  end;\n\n"
      "procedure TLoadedRoot.ReadState(Reader: TReader);\nbegin\n"
      "  PassOverUnknownProperties(Reader, " +
      root_class + ");\n  inherited ReadState(Reader);\nend;\n\nbegin\n" +
      (registered.empty() ? "" : "  RegisterClasses([" + registered + "]);\n") +
      "  PrintComponentTree(TLoadedRoot.Create(nil), " + root_class + ");\nend.\n";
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
  proof.stored = TreeText(stored, stored);
  std::vector<Component> printed = PrintedTree(built.run.output);
  proof.loaded = TreeText(printed, stored);
  proof.misplaced = MisplacedControls(printed, stored);
  proof.passed_over = PassedOverProperties(built.run.output, stored);
  return proof;
}

// Why the LCL cannot stand in for what a Delphi form holds, when the proof
// shows one of the known reasons; else "". These are limits of the stand-in,
// not faults of the resource: properties that the form stores and the LCL's
// classes lack (Delphi's 3-D look, the caption of a notebook page, ...),
// other than those of kDelphiOnly: the reader passed over them, so the tree
// is not the form's; and timers and bitmaps, which the nogui widgetset does
// not make.
std::string LclLimitation(const LoadProof& proof) {
  if (!proof.passed_over.lacking.empty()) {
    std::string lacking = proof.passed_over.lacking;
    lacking.pop_back();
    std::replace(lacking.begin(), lacking.end(), '\n', ' ');
    return "the LCL or a stand-in unit lacks properties that the Delphi form stores: " + lacking;
  }
  if (proof.run.exit_code != 0 &&
      proof.run.output.find("No timers available") != std::string::npos) {
    return "the nogui widgetset has no timers, so an enabled TTimer fails to load";
  }
  if (proof.run.exit_code != 0 && proof.run.output.find("Failed to get raw image description "
                                                        "from bitmap") != std::string::npos) {
    return "the nogui widgetset makes no bitmaps, so a stored glyph or picture fails to load";
  }
  return "";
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
// registered) are loaded with their positions.
TEST_F(LoadProofTest, TheWorkedExampleLoadsItsResource) {
  const std::string unit = ReadFile(testing::ExamplesDir() + "/unit1.pas");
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_.File("unit1.pas"), c.pas);
    WriteFile(dir_.File("unit1.dfm"), ReadFile(testing::ExamplesDir() + "/unit1.dfm"));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"unit1", kUnit, "Samples"});
    fs::remove(dir_.File(std::string(kUnit) + ".pas"));
    auto r = RunNavroExe(args, dir_.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto resource = testing::ReadOneResource(ReadFile(dir_.File(std::string(kUnit) + ".res")));
    ASSERT_TRUE(resource.has_value());
    EXPECT_EQ(resource->is_32_bit, c.is_32_bit);

    LoadProof proof = ProveLoad(dir_.path());
    ASSERT_TRUE(proof.compiled) << proof.compile_error;
    EXPECT_EQ(proof.run.exit_code, 0) << proof.run.output;
    EXPECT_EQ(proof.stored,
              "Panel1: TPanel1\n  Width=185\n  Height=41\n"
              "Button1: TButton\n  Left=8\n"
              "Edit1: TEdit\n  Top=56\n");
    EXPECT_EQ(proof.loaded, proof.stored) << proof.run.output;
    EXPECT_EQ(proof.misplaced, "");
    EXPECT_EQ(proof.run.output.find("Skipped="), std::string::npos) << proof.run.output;
  }
}

// The reader passes over the properties that the LCL's classes lack, and the
// program names each with its component: IsControl, which a loaded tree does
// without, on the root and on a control; Ctl3D, which it does not, stays a
// limit of the stand-in. The tree is loaded whole either way.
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

    LoadProof proof = ProveLoad(dir_.path());
    ASSERT_TRUE(proof.compiled) << proof.compile_error;
    EXPECT_EQ(proof.run.exit_code, 0) << proof.run.output;
    EXPECT_EQ(proof.passed_over.accepted, c.accepted) << proof.run.output;
    EXPECT_EQ(proof.passed_over.lacking, c.lacking) << proof.run.output;
    EXPECT_EQ(proof.passed_over.unstored, "");
    EXPECT_EQ(proof.loaded, proof.stored) << proof.run.output;
    EXPECT_EQ(LclLimitation(proof).empty(), c.lacking.empty());
  }
}

// Every corpus unit that navro converts and Free Pascal compiles loads its
// resource. Units that do not compile (units Free Pascal does not have,
// classes the LCL lacks, code of the form that only a Delphi compiler takes)
// are skipped with fpc's first error. Of the properties that the LCL's
// classes lack, the reader may pass over only those of kDelphiOnly; any other
// that the form stores is a limit of the stand-in and skips the unit, and one
// that the form does not store fails it. Controls that do not get the parent the
// form gave them are the ones placed on a first component that cannot hold
// controls: the run names that in its review list, and only then.
class CorpusLoadProofTest : public LoadProofTest,
                            public ::testing::WithParamInterface<std::string> {};

TEST_P(CorpusLoadProofTest, LoadsItsResource) {
  auto [pas, dfm] = testing::FindCorpusPair(GetParam());
  std::string base = pas.stem().string();
  WriteFile(dir_.File(base + ".pas"), ReadFile(pas.string()));
  WriteFile(dir_.File(base + ".dfm"), ReadFile(dfm.string()));
  auto r = RunNavroExe({base, kUnit}, dir_.path());
  if (r.exit_code != 0) GTEST_SKIP() << "navro does not convert it: " << testing::OneLine(r.err);
  LoadProof proof = ProveLoad(dir_.path());
  if (!proof.compiled) GTEST_SKIP() << "does not compile: " << proof.compile_error;
  EXPECT_EQ(proof.passed_over.unstored, "") << proof.run.output;
  RecordProperty("passed_over", proof.passed_over.accepted);
  std::string limit = LclLimitation(proof);
  if (!limit.empty()) GTEST_SKIP() << limit;
  EXPECT_EQ(proof.run.exit_code, 0) << proof.run.output;
  EXPECT_EQ(proof.loaded, proof.stored) << proof.run.output;
  bool reviewed = r.err.find(" cannot hold controls; ") != std::string::npos;
  EXPECT_EQ(!proof.misplaced.empty(), reviewed) << proof.misplaced << r.err;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusLoadProofTest, ::testing::ValuesIn(testing::CorpusPairIds()),
                         [](const auto& info) { return "pair" + info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusLoadProofTest);

}  // namespace
}  // namespace navro
