// Whole conversions through the real executable: the worked example against
// its expected files, the ways a unit conversion stops, and every usable form
// unit of the corpus of real units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/case_folding.h"
#include "formconv/form_file_kind.h"
#include "formconv/form_text.h"
#include "formconv/resource_file.h"
#include "platform/memory_stream.h"
#include "testing/free_pascal.h"
#include "testing/resource_files.h"
#include "testing/test_util.h"

namespace navro {
namespace {

namespace fs = std::filesystem;
using testing::Box;
using testing::ExampleFile;
using testing::ListDir;
using testing::PathExists;
using testing::ReadFile;
using testing::RunNavroExe;
using testing::ScopedTempDir;
using testing::WriteFile;

using Strings = std::vector<std::string>;

std::string WorkedExampleFile(const std::string& name) {
  return ReadFile(testing::FixturesDir() + "/worked-example/" + name);
}

// The name of the one resource of a resource file, 16-bit or 32-bit, or ""
// when the file is not one that navro writes.
std::string ResourceName(const std::string& res) {
  auto resource = testing::ReadOneResource(res);
  return resource ? resource->name : "";
}

// The form text of a resource file's form stream.
std::string ResourceText(const std::string& res) {
  auto resource = testing::ReadOneResource(res);
  if (!resource) return "";
  MemoryStream wrapped, out;
  WriteResource(wrapped, resource->data);
  MemoryStream in(wrapped.Bytes());
  ObjectResourceToText(in, out);
  return out.Bytes();
}

Strings Lines(const std::string& text) {
  Strings lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

Strings Sorted(Strings names) {
  std::sort(names.begin(), names.end());
  return names;
}

bool HasLine(const Strings& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A temporary folder holding a copy of the worked example's source pair.
class WorkedExampleTest : public ::testing::Test {
 protected:
  WorkedExampleTest() { WriteSource(ExampleFile("unit1.pas")); }

  void WriteSource(const std::string& pas) {
    pas_ = pas;
    WriteFile(dir_.File("unit1.pas"), pas_);
    WriteFile(dir_.File("unit1.dfm"), dfm_);
  }

  void ExpectSourceUnchanged() {
    EXPECT_EQ(ReadFile(dir_.File("unit1.pas")), pas_);
    EXPECT_EQ(ReadFile(dir_.File("unit1.dfm")), dfm_);
  }

  ScopedTempDir dir_;
  std::string dfm_ = ExampleFile("unit1.dfm");
  std::string pas_;
};

TEST_F(WorkedExampleTest, WritesTheComponentUnitAndItsResource) {
  auto r = RunNavroExe({"unit1", "panelx", "Samples"}, dir_.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, Box("Information",
                       "Component unit created.\n\nSource file: panelx.pas\nResource file: "
                       "panelx.res\nComponent: TPanel1\nAncestor: TPanel\nPalette: Samples"));
  EXPECT_EQ(ReadFile(dir_.File("panelx.pas")), WorkedExampleFile("panelx.pas"));
  std::string res = ReadFile(dir_.File("panelx.res"));
  EXPECT_EQ(ResourceName(res), "TPANEL1");
  // The resource holds the panel as the root with Button1 and Edit1 as its
  // children, without its position and most of its font lines.
  EXPECT_EQ(ResourceText(res), WorkedExampleFile("panelx.txt"));
  ExpectSourceUnchanged();
  EXPECT_EQ(ListDir(dir_.path()), (Strings{"panelx.pas", "panelx.res", "unit1.dfm", "unit1.pas"}));
}

// Bytes written as pairs of hexadecimal digits, blanks between them ignored.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (size_t i = 0; i < hex.size(); ++i) {
    if (hex[i] == ' ') continue;
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    ++i;
  }
  return bytes;
}

TEST_F(WorkedExampleTest, Res32WritesThe32BitResourceFile) {
  auto r = RunNavroExe({"--res32", "unit1", "panelx", "Samples"}, dir_.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            Box("Information",
                "Component unit created.\n\nSource file: panelx.pas\nResource file: "
                "panelx.res (32-bit)\nComponent: TPanel1\nAncestor: TPanel\nPalette: Samples"));
  // The unit does not depend on the resource file's format.
  EXPECT_EQ(ReadFile(dir_.File("panelx.pas")), WorkedExampleFile("panelx.pas"));
  const std::string golden =
      // The empty entry.
      FromHex(
          "00000000"            // data size
          "20000000"            // header size: 32
          "FFFF 0000"           // type: the ordinal 0
          "FFFF 0000"           // name: the ordinal 0
          "00000000 0000 0000"  // data version, memory flags, language
          "00000000 00000000")  // version, characteristics
      // The component's entry.
      + FromHex(
            "6D000000"                       // data size: 109
            "2C000000"                       // header size: 44
            "FFFF 0A00"                      // type: the ordinal 10
            "5400 5000 4100 4E00 4500 4C00"  // name: TPANEL1 in UTF-16, its end;
            "3100 0000"                      //   no padding needed
            "00000000"                       // data version
            "3010"                           // memory flags
            "0000"                           // language: neutral
            "00000000 00000000")             // version, characteristics
      // The form stream, as in the 16-bit file, and the padding to four bytes.
      + FromHex(
            "54504630 07 5450616E656C31 06 50616E656C31"  // TPF0 TPanel1 Panel1
            "05 5769647468 03B900"                        // Width = 185
            "06 486569676874 0229"                        // Height = 41
            "0B 466F6E742E486569676874 02F5"              // Font.Height = -11
            "08 5461624F72646572 0200"                    // TabOrder = 0
            "00"                                          // end of properties
            "07 54427574746F6E 07 427574746F6E31"         // TButton Button1
            "04 4C656674 0208 00 00"                      //   Left = 8
            "05 5445646974 05 4564697431"                 // TEdit Edit1
            "03 546F70 0238 00 00"                        //   Top = 56
            "00"                                          // end of children
            "000000");                                    // padding
  EXPECT_EQ(ReadFile(dir_.File("panelx.res")), golden);
  ExpectSourceUnchanged();
}

// Which resource file a run writes: 32-bit for a unit whose interface uses
// clause names Windows, 16-bit otherwise, and either when an option says so.
// The form stream inside is the same, and so is the unit.
TEST_F(WorkedExampleTest, TheUsesClauseOrAnOptionChoosesTheResourceFile) {
  const std::string kUses = "uses\r\n  SysUtils, ";
  const std::string kImplementation = "implementation\r\n";
  struct Case {
    const char* name;
    Strings options;
    std::string from, to;  // the edit of the example's unit
    bool is_32_bit;
  } cases[] = {
      {"Delphi 1 units", {}, kUses, kUses + "WinTypes, WinProcs, ", false},
      {"Windows", {}, kUses, kUses + "Windows, Messages, ", true},
      {"windows in small letters", {}, kUses, kUses + "windows, ", true},
      {"between directives", {}, kUses, kUses + "{$IFDEF WIN32} Windows, {$ENDIF}", true},
      {"in a comment", {}, kUses, kUses + "{ Windows, } ", false},
      {"implementation only",
       {},
       kImplementation,
       kImplementation + "\r\nuses Windows;\r\n",
       false},
      {"forced 16-bit", {"--res16"}, kUses, kUses + "Windows, ", false},
      {"forced 32-bit", {"--res32"}, kUses, kUses + "WinTypes, ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSource(testing::Replaced(ExampleFile("unit1.pas"), c.from, c.to));
    Strings args = c.options;
    args.insert(args.end(), {"unit1", "panelx"});
    std::filesystem::remove(dir_.File("panelx.pas"));
    auto r = RunNavroExe(args, dir_.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find(c.is_32_bit ? "Resource file: panelx.res (32-bit)\nComponent: "
                                     : "Resource file: panelx.res\nComponent: "),
              std::string::npos);
    auto resource = testing::ReadOneResource(ReadFile(dir_.File("panelx.res")));
    ASSERT_TRUE(resource.has_value());
    EXPECT_EQ(resource->is_32_bit, c.is_32_bit);
    EXPECT_EQ(resource->name, "TPANEL1");
    EXPECT_EQ(ResourceText(ReadFile(dir_.File("panelx.res"))), WorkedExampleFile("panelx.txt"));
    ExpectSourceUnchanged();
  }
}

TEST_F(WorkedExampleTest, ExampleFormFileIsItsFormText) {
  MemoryStream in(dfm_), out;
  ObjectResourceToText(in, out);
  EXPECT_EQ(out.Bytes(), ExampleFile("unit1.txt"));
}

// The worked example's form file replaced by its form text gives the same
// component unit, and the resource the binary form gives in the 32-bit file:
// form text is what the later versions write.
TEST_F(WorkedExampleTest, TextFormFileGivesTheSameComponentUnitAndResource) {
  ASSERT_EQ(RunNavroExe({"--res32", "unit1", "panelx", "Samples"}, dir_.path()).exit_code, 0);
  ScopedTempDir text_dir;
  WriteFile(text_dir.File("unit1.pas"), pas_);
  WriteFile(text_dir.File("unit1.dfm"), ExampleFile("unit1.txt"));
  auto r = RunNavroExe({"unit1", "panelx", "Samples"}, text_dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(text_dir.File("panelx.pas")), WorkedExampleFile("panelx.pas"));
  EXPECT_EQ(ReadFile(text_dir.File("panelx.res")), ReadFile(dir_.File("panelx.res")));
  EXPECT_EQ(ReadFile(text_dir.File("unit1.dfm")), ExampleFile("unit1.txt"));
  EXPECT_EQ(ListDir(text_dir.path()),
            (Strings{"panelx.pas", "panelx.res", "unit1.dfm", "unit1.pas"}));
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "no \"" << from << "\" in the text";
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Each required line that is missing stops the run with its report, which
// names the key in capitals; the resource is deleted, so no target file stays.
TEST_F(WorkedExampleTest, MissingRequiredLinesAreReported) {
  const std::string unit = ExampleFile("unit1.pas");
  const std::string kCreate = "procedure TForm1.FormCreate(Sender: TObject);";
  const std::string kDestroy = "procedure TForm1.FormDestroy(Sender: TObject);";
  struct Case {
    std::string key;
    std::string pas;
  } cases[] = {
      // Of several missing lines the first one searched is reported.
      {"INTERFACE", Replaced(Replaced(unit, "unit Unit1;\r\n", ""), "interface\r\n", "")},
      {"UNIT ", Replaced(unit, "unit Unit1;\r\n", "")},
      {"{$R *.DFM}", Replaced(Replaced(unit, "{$R *.DFM}", "{$R *.RES}"), "end.", "")},
      {"IMPLEMENTATION", Replaced(unit, "implementation\r\n", "")},
      {" = CLASS(TFORM)", Replaced(unit, "= class(TForm)", "= class(TCustomForm)")},
      {"FORMCREATE(SENDER: TOBJECT)", Replaced(unit, kCreate, "procedure TForm1.Create;")},
      {"FORMDESTROY(SENDER: TOBJECT)", Replaced(unit, kDestroy, "procedure TForm1.Destroy;")},
      {"  END;", Replaced(unit, "  end;\r\n", "")},
      {"TFORM1.CREATE(",
       Replaced(unit, "    { Public declarations }\r\n",
                "    { Public declarations }\r\n    constructor Create(AOwner: TComponent);\r\n")},
      {"TFORM1.DESTROY;",
       Replaced(unit, "    { Public declarations }\r\n",
                "    { Public declarations }\r\n    destructor Destroy; override;\r\n")},
      {"PROCEDURE REGISTER;",
       Replaced(unit, "\r\nimplementation", "\r\nprocedure Register;\r\nimplementation")},
      {"END.", Replaced(unit, "end.", "")},
      // The form class is a class of the interface.
      {" = CLASS(TFORM)", Replaced(Replaced(unit, "implementation\r\n", ""), "type\r\n",
                                   "implementation\r\ntype\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    WriteSource(c.pas);
    auto r = RunNavroExe({"unit1", "panelx", "Samples"}, dir_.path());
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, Box("Error", "Line \"" + c.key + "\" not found in unit1.pas."));
    EXPECT_EQ(r.out, "");
    ExpectSourceUnchanged();
    EXPECT_EQ(ListDir(dir_.path()), (Strings{"unit1.dfm", "unit1.pas"}));
  }
}

TEST_F(WorkedExampleTest, HandlerWithoutEndIsReported) {
  WriteSource(Replaced(Replaced(ExampleFile("unit1.pas"), "-1;\r\nend;\r\n", "-1;\r\n"),
                       "+ 1;\r\nend;\r\n", "+ 1;\r\n"));
  auto r = RunNavroExe({"unit1", "panelx", "Samples"}, dir_.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, Box("Error", "Line \"FORMDESTROY(SENDER: TOBJECT)\" not found in unit1.pas."));
  ExpectSourceUnchanged();
  EXPECT_EQ(ListDir(dir_.path()), (Strings{"unit1.dfm", "unit1.pas"}));
}

// One pair of the corpus: its folder, and its unit's base name.
struct CorpusPair {
  std::string id;
  fs::path pas, dfm;
};

std::vector<CorpusPair> CorpusPairs(const std::string& corpus) {
  std::vector<CorpusPair> pairs;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (!entry.is_directory()) continue;
    CorpusPair pair{entry.path().filename().string(), {}, {}};
    for (const auto& file : fs::directory_iterator(entry.path())) {
      if (file.path().extension() == ".pas") pair.pas = file.path();
      if (file.path().extension() == ".dfm") pair.dfm = file.path();
    }
    if (!pair.pas.empty() && !pair.dfm.empty()) pairs.push_back(pair);
  }
  std::sort(pairs.begin(), pairs.end(),
            [](const CorpusPair& a, const CorpusPair& b) { return a.id < b.id; });
  return pairs;
}

// What the corpus manifest says of a pair.
struct ManifestRow {
  // A binary form file whose values all have tags 1 to 11: a form this
  // program must be able to read.
  bool readable = false;
  std::string first_component;  // "Name: TClass"
  // A binary form file with later value tags or object flags: what only the
  // 32-bit versions write.
  bool later_content = false;
};

std::map<std::string, ManifestRow> ReadManifest(const std::string& corpus) {
  std::map<std::string, ManifestRow> rows;
  std::istringstream manifest(ReadFile(corpus + "/manifest.tsv"));
  for (std::string line; std::getline(manifest, line);) {
    Strings fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
    if (fields.size() <= 8) continue;
    rows[fields[0]] = {fields[4] == "binary" && fields[6] == "yes", fields[8],
                       fields[4] == "binary" && fields[6] == "no"};
  }
  return rows;
}

// True when the word Windows, in any letter case, stands in the unit before
// its implementation section. In the real units of the corpus it stands only
// in the interface uses clause (between directives in some), so this crude
// test tells which of them are for a 32-bit compiler; the finer rules have
// their own tests.
bool MentionsWindowsInItsInterface(const std::string& pas) {
  std::string upper = pas;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size_t end = upper.find("\nIMPLEMENTATION");
  auto is_word_part = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  };
  for (size_t at = upper.find("WINDOWS"); at < end; at = upper.find("WINDOWS", at + 1)) {
    if ((at == 0 || !is_word_part(upper[at - 1])) &&
        (at + 7 == upper.size() || !is_word_part(upper[at + 7]))) {
      return true;
    }
  }
  return false;
}

// The header line of the root object in a resource's form text.
std::string RootLine(const std::string& res) {
  std::string text = ResourceText(res);
  return text.substr(0, text.find('\r'));
}

// Converts every pair of the corpus. A pair either converts, and its unit and
// resource have the promised structure, or it stops in one of the documented
// ways: a required line missing from the unit (the unit does not follow the
// development environment's layout), no component on the form, or a form
// file that is not a binary form with value tags 1 to 11 only. The source pair
// is never changed.
TEST(EndToEndTest, ConvertsTheCorpus) {
  std::string corpus = testing::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus of form units";
  std::map<std::string, int> outcomes;
  std::map<std::string, ManifestRow> manifest = ReadManifest(corpus);
  for (const CorpusPair& pair : CorpusPairs(corpus)) {
    SCOPED_TRACE(pair.id + " " + pair.pas.filename().string());
    const ManifestRow& row = manifest[pair.id];
    ScopedTempDir dir;
    std::string base = pair.pas.stem().string();
    std::string pas = ReadFile(pair.pas.string()), dfm = ReadFile(pair.dfm.string());
    WriteFile(dir.File(base + ".pas"), pas);
    WriteFile(dir.File(base + ".dfm"), dfm);
    auto r = RunNavroExe({base, "comp", "Tab"}, dir.path());
    EXPECT_EQ(ReadFile(dir.File(base + ".pas")), pas);
    EXPECT_EQ(ReadFile(dir.File(base + ".dfm")), dfm);
    if (r.exit_code == 2) {
      bool line_missing =
          r.err.rfind("Navro V2.02: Error\nLine \"", 0) == 0 &&
          r.err.find("\" not found in " + base + ".pas.\n[OK]\n") != std::string::npos;
      bool no_component = r.err == Box("Error", "Source form must contain at least one component.");
      bool ancestor =
          r.err.rfind("Navro V2.02: Error\nComponent ", 0) == 0 &&
          r.err.find(" comes from an ancestor form or a frame.\n[OK]\n") != std::string::npos;
      bool unnamed = r.err == Box("Error", "The form's first component has no name.");
      bool own_class = r.err.rfind("Navro V2.02: Error\nComponent ", 0) == 0 &&
                       r.err.find(
                           " it comes from; rename it in the form first, or name the "
                           "class with --class.\n[OK]\n") != std::string::npos;
      bool damaged = r.err.find(" is damaged: its line ends were converted") != std::string::npos;
      EXPECT_TRUE(line_missing || no_component || ancestor || unnamed || own_class || damaged)
          << r.err;
      EXPECT_EQ(ListDir(dir.path()), Sorted({base + ".dfm", base + ".pas"}));
      ++outcomes[line_missing   ? "line missing"
                 : no_component ? "no component"
                 : ancestor     ? "ancestor"
                 : unnamed      ? "unnamed first component"
                 : damaged      ? "line ends converted"
                                : "named like its class"];
      continue;
    }
    if (r.exit_code == 1) {
      // Either the form file is not one this program reads, and the form
      // stage fails before it writes anything; or a method of the unit has no
      // unindented "end;", the unit conversion runs off the end of the lines,
      // and the resource stays.
      bool unreadable = r.err.find("Exception EReadError in") != std::string::npos ||
                        r.err.find("Exception EInvalidImage in") != std::string::npos;
      bool no_end = r.err.find("Exception EListError in") != std::string::npos;
      EXPECT_TRUE(unreadable || no_end) << r.err;
      EXPECT_FALSE(unreadable && row.readable) << r.err;
      Strings left = {base + ".dfm", base + ".pas"};
      if (no_end) left.push_back("comp.res");
      EXPECT_EQ(ListDir(dir.path()), Sorted(left));
      ++outcomes[unreadable ? "unreadable form" : "method without end;"];
      continue;
    }
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ++outcomes["converted"];
    // The first component "Name: TClass" becomes the class TName, derived
    // from TClass, and the root of the resource, which bears its name.
    size_t colon = row.first_component.find(": ");
    ASSERT_NE(colon, std::string::npos) << row.first_component;
    std::string name = row.first_component.substr(0, colon);
    std::string ancestor = row.first_component.substr(colon + 2);
    std::string component = std::string("T").append(name);
    std::string res = ReadFile(dir.File("comp.res"));
    EXPECT_EQ(RootLine(res), "object " + name + ": " + component);
    std::string upper = component;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ResourceName(res), upper);
    // A unit for a 32-bit compiler, or a form of the 32-bit versions, gets
    // the resource file its linker takes; the summary says so.
    bool is_32_bit = MentionsWindowsInItsInterface(pas) || row.later_content;
    auto resource = testing::ReadOneResource(res);
    ASSERT_TRUE(resource.has_value());
    EXPECT_EQ(resource->is_32_bit, is_32_bit);
    EXPECT_EQ(r.out.find("Resource file: comp.res (32-bit)\n") != std::string::npos, is_32_bit);
    if (is_32_bit) ++outcomes["converted, 32-bit resource"];

    Strings lines = Lines(ReadFile(dir.File("comp.pas")));
    EXPECT_TRUE(HasLine(lines, "unit comp;"));
    EXPECT_TRUE(HasLine(lines, "  " + component + " = class(" + ancestor + ")"));
    EXPECT_TRUE(HasLine(lines, "constructor " + component + ".Create(AOwner: TComponent);"));
    EXPECT_TRUE(HasLine(lines, "  ReadComponentRes('" + component + "',self);"));
    EXPECT_TRUE(HasLine(lines, "{$R *.RES}"));
    EXPECT_TRUE(HasLine(lines, "  RegisterComponents('Tab',[" + component + "]);"));
    for (const std::string& line : lines) EXPECT_NE(line, "{$R *.DFM}");
    EXPECT_EQ(ListDir(dir.path()), Sorted({base + ".dfm", base + ".pas", "comp.pas", "comp.res"}));
  }
  for (const auto& [outcome, count] : outcomes) std::cout << outcome << ": " << count << "\n";
  // Most real units follow the layout; a run that converts none is broken.
  EXPECT_GE(outcomes["converted"], 40);
}

// Single pairs of the corpus, each converted in a folder of its own.
class CorpusPairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    corpus_ = testing::CorpusDir();
    if (corpus_.empty()) GTEST_SKIP() << "no corpus of form units";
    manifest_ = ReadManifest(corpus_);
    for (const CorpusPair& pair : CorpusPairs(corpus_)) pairs_[pair.id] = pair;
  }

  // Converts pair `id` in `dir` to comp.pas and comp.res, with `options`
  // before the unit names; the source pair must stay as it is.
  testing::RunResult Convert(const std::string& id, ScopedTempDir& dir,
                             const Strings& options = {}) {
    const CorpusPair& pair = pairs_.at(id);
    base_ = pair.pas.stem().string();
    std::string pas = ReadFile(pair.pas.string()), dfm = ReadFile(pair.dfm.string());
    WriteFile(dir.File(base_ + ".pas"), pas);
    WriteFile(dir.File(base_ + ".dfm"), dfm);
    Strings args = options;
    args.insert(args.end(), {base_, "comp", "Tab"});
    auto r = RunNavroExe(args, dir.path());
    EXPECT_EQ(ReadFile(dir.File(base_ + ".pas")), pas);
    EXPECT_EQ(ReadFile(dir.File(base_ + ".dfm")), dfm);
    return r;
  }

  std::string corpus_, base_;
  std::map<std::string, ManifestRow> manifest_;
  std::map<std::string, CorpusPair> pairs_;
};

// How many objects a form text holds: lines that begin with one of the three
// keywords after their indentation.
int ObjectCount(const std::string& text) {
  int count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::string_view word = line;
    word.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    if (word.starts_with("object ") || word.starts_with("inherited ") ||
        word.starts_with("inline ")) {
      ++count;
    }
  }
  return count;
}

// Form units of the 32-bit versions. These need the conversion of their form
// streams to text, with the value types and object flags only those versions
// write.
using LaterFormEndToEndTest = CorpusPairTest;

// The form files of the later versions, text (062-067) and binary
// (068-075), convert: the first component becomes the root of the resource,
// which bears its name and holds the component's children. Two units of one
// project indent their "Private" by three blanks, not the layout's two: they
// convert as well.
TEST_F(LaterFormEndToEndTest, LaterFormFilesConvert) {
  for (int n = 62; n <= 75; ++n) {
    std::string id = "0" + std::to_string(n);
    SCOPED_TRACE(id);
    ScopedTempDir dir;
    auto r = Convert(id, dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string& first = manifest_[id].first_component;
    std::string name = first.substr(0, first.find(": "));
    std::string res = ReadFile(dir.File("comp.res"));
    std::string text = ResourceText(res);
    EXPECT_EQ(RootLine(res), "object " + name + ": T" + name);
    // Every object of the form but the form itself is in the resource: the
    // first component and, as its children, those that followed it.
    const std::string form_file = ReadFile(pairs_.at(id).dfm.string());
    const std::string form_text = IsFormText(form_file) ? form_file : ResourceText(form_file);
    EXPECT_EQ(ObjectCount(text), ObjectCount(form_text) - 1);
    EXPECT_EQ(ListDir(dir.path()),
              Sorted({base_ + ".dfm", base_ + ".pas", "comp.pas", "comp.res"}));
  }
}

// First components that give no class of their own: 061's has no name,
// 040's and 041's are named like their classes. Each stops before anything
// is written; the two named ones convert once the class is given.
TEST_F(CorpusPairTest, FirstComponentsWithoutAClassOfTheirOwn) {
  struct Case {
    std::string id, message;
    std::string given_class;  // that converts the pair; empty when none does
  } cases[] = {
      {"061", "The form's first component has no name.", ""},
      {"040",
       "Component panel would become the class TPanel it comes from; rename it in the form "
       "first, or name the class with --class.",
       "TAboutPanel"},
      {"041",
       "Component Bevel would become the class TBevel it comes from; rename it in the form "
       "first, or name the class with --class.",
       "TColorBevel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ScopedTempDir dir;
    auto r = Convert(c.id, dir);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, Box("Error", c.message));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ListDir(dir.path()), Sorted({base_ + ".dfm", base_ + ".pas"}));
    if (c.given_class.empty()) continue;

    r = Convert(c.id, dir, {"--class", c.given_class});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string ancestor = manifest_[c.id].first_component;
    ancestor = ancestor.substr(ancestor.find(": ") + 2);
    EXPECT_NE(r.out.find("\nComponent: " + c.given_class + "\nAncestor: " + ancestor + "\n"),
              std::string::npos)
        << r.out;
    Strings lines = Lines(ReadFile(dir.File("comp.pas")));
    EXPECT_TRUE(HasLine(lines, "  " + c.given_class + " = class(" + ancestor + ")"));
    EXPECT_TRUE(HasLine(lines, "  ReadComponentRes('" + c.given_class + "',self);"));
    EXPECT_TRUE(HasLine(lines, "  RegisterComponents('Tab',[" + c.given_class + "]);"));
    std::string res = ReadFile(dir.File("comp.res"));
    std::string name = manifest_[c.id].first_component;
    EXPECT_EQ(RootLine(res), "object " + name.substr(0, name.find(':')) + ": " + c.given_class);
    EXPECT_EQ(ResourceName(res), UpperCase(c.given_class));
    // Free Pascal's own parser reads the named component's unit as it reads
    // the form unit.
    const testing::FreePascal& fpc = testing::FreePascal::Find();
    if (!fpc.parser_missing().empty()) continue;
    ASSERT_EQ(fpc.ParseUnit(dir.File(base_ + ".pas")).exit_code, 0);
    testing::ProcessOutput parsed = fpc.ParseUnit(dir.File("comp.pas"));
    EXPECT_EQ(parsed.exit_code, 0) << parsed.output;
  }
}

// 076 inherits from another form: its first component holds only what
// differs from the ancestor's.
TEST_F(LaterFormEndToEndTest, ComponentFromAnAncestorFormStops) {
  ScopedTempDir dir;
  auto r = Convert("076", dir);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, Box("Error", "Component GrpFormat comes from an ancestor form or a frame."));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ListDir(dir.path()), Sorted({base_ + ".dfm", base_ + ".pas"}));
}

// 077's binary form file went through a text transfer: every LF became
// CR LF, its resource header's too. The run tells so before it writes
// anything, and navro-form says the same.
TEST_F(CorpusPairTest, FormFileWithConvertedLineEndsStops) {
  ScopedTempDir dir;
  auto r = Convert("077", dir);
  const std::string message = "Form file " + base_ +
                              ".dfm is damaged: its line ends were converted (CR LF for LF), as a "
                              "text transfer does to a binary file; check it out again as binary.";
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, Box("Error", message));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ListDir(dir.path()), Sorted({base_ + ".dfm", base_ + ".pas"}));

  r = testing::RunProgram(testing::NavroFormExe(), {"check", base_ + ".dfm"}, dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "navro-form: " + base_ + ".dfm: " + message + "\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace navro
