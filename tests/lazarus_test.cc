// Lazarus form units through the real executable: how the unit loads its
// form ({$R *.lfm}, the include of its own .lrs) and what it loads instead,
// the files looked up beside it, and the real Lazarus units of the corpus,
// which Free Pascal with the LCL then compiles, links and loads as a Lazarus
// user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/case_folding.h"
#include "testing/free_pascal.h"
#include "testing/resource_files.h"
#include "testing/test_util.h"

namespace navro {
namespace {

namespace fs = std::filesystem;
using testing::FreePascal;
using testing::ListDir;
using testing::ReadFile;
using testing::ReplacedAll;
using testing::RunNavroExe;
using testing::ScopedTempDir;
using testing::Widgetset;
using testing::WriteFile;

using Strings = std::vector<std::string>;

std::string PanelForm(const std::string& panel) {
  return "object Form1: TForm1\n  Left = 10\n  Caption = 'Form1'\n  object " + panel +
         ": TPanel\n    Left = 0\n    Height = 41\n    Width = 185\n  end\nend\n";
}

// A Lazarus form unit whose text after "implementation" is `rest` (through
// "end.").
std::string FormUnit(const std::string& rest) {
  return "unit Unit1;\n\n{$mode objfpc}{$H+}\n\ninterface\n\nuses\n  Classes, Forms, ExtCtrls;\n\n"
         "type\n  TForm1 = class(TForm)\n    Panel1: TPanel;\n  private\n  public\n  end;\n\n"
         "var\n  Form1: TForm1;\n\nimplementation\n" +
         rest + "end.\n";
}

// What navro writes for FormUnit(...): `rest` follows "implementation", and
// @CTOR@ in it stands for the generated constructor.
std::string ComponentUnit(const std::string& rest) {
  const std::string ctor =
      "\nconstructor TPanel1.Create(AOwner: TComponent);\nbegin\n  inherited Create(AOwner);\n"
      "  ControlStyle := ControlStyle - [csSetCaption];\n  Parent := TWinControl(AOwner);\n"
      "  ReadComponentRes('TPanel1',self);\nend;\n";
  return "unit panelx;\n\n{$mode objfpc}{$H+}\n\ninterface\n\nuses\n  Classes, Forms, ExtCtrls;\n\n"
         "type\n  TPanel1 = class(TPanel)\n  private\n  public\n"
         "    constructor Create(AOwner: TComponent); override;\n  end;\n\n\nimplementation\n" +
         ReplacedAll(rest, "@CTOR@", ctor) + "end.\n";
}

std::string WithCrLf(const std::string& text) { return ReplacedAll(text, "\n", "\r\n"); }

bool Is32Bit(const std::string& res) {
  auto resource = testing::ReadOneResource(res);
  return resource && resource->is_32_bit;
}

// Every directive that loads the form is replaced, in every branch; the
// include of the unit's own .lrs gives way to the component's directive where
// it stands, or goes where a directive outside the conditionals links the
// resource already. A Lazarus unit gets {$R *.res} in small letters, the
// 32-bit resource unless --res16, and keeps its line ends; a Delphi unit
// written with LF still gets {$R *.RES}, CR LF and the 16-bit resource.
TEST(LazarusUnitTest, FormDirectivesBecomeTheComponentsResource) {
  struct Case {
    const char* name;
    std::string source_rest, written_rest;
    const char* form_file = "unit1.lfm";
    bool crlf_source = false;
    Strings options = {};
    bool lazarus = true;  // small letters, the source's line ends
    bool is_32_bit = true;
  } cases[] = {
      {"{$R *.lfm}", "\n{$R *.lfm}\n\n", "\n{$R *.res}\n@CTOR@\n"},
      {"other letter case and spacing", "\n  {$r   *.LFM }\n\n", "\n{$R *.res}\n@CTOR@\n"},
      {"the (*$ form beside another directive", "\n(*$R *.Lfm*) {$H+}\n\n",
       "\n{$R *.res} {$H+}\n@CTOR@\n"},
      {"before the implementation uses clause", "\n{$R *.lfm}\n\nuses\n  SysUtils;\n\n",
       "\n{$R *.res}\n\nuses\n  SysUtils;\n@CTOR@\n"},
      {"both branches of a conditional",
       "\n{$IFnDEF FPC}\n  {$R *.dfm}\n{$ELSE}\n  {$R *.lfm}\n{$ENDIF}\n\n",
       "\n{$IFnDEF FPC}\n{$R *.res}\n{$ELSE}\n{$R *.res}\n{$ENDIF}\n@CTOR@\n"},
      {"the .lrs include among other statements",
       "\ninitialization\n  RegisterClass(TPanel);\n  {$I unit1.lrs}\n\n",
       "@CTOR@\ninitialization\n  RegisterClass(TPanel);\n{$R *.res}\n\n"},
      {"the .lrs include alone, in other letter case", "\ninitialization\n  {$I Unit1.LRS}\n\n",
       "@CTOR@\ninitialization\n{$R *.res}\n\n"},
      {"both: the include goes", "\n{$R *.lfm}\n\ninitialization\n  {$I unit1.lrs}\n\n",
       "\n{$R *.res}\n@CTOR@\ninitialization\n\n"},
      {"both, the directive in a branch: the include stays as a directive",
       "\n{$IFDEF WINDOWS}\n{$R *.lfm}\n{$ENDIF}\n\ninitialization\n  {$I unit1.lrs}\n\n",
       "\n{$IFDEF WINDOWS}\n{$R *.res}\n{$ENDIF}\n@CTOR@\ninitialization\n{$R *.res}\n\n"},
      {"another unit's .lfm and .lrs stay",
       "\n{$R *.lfm}\n{$R other.lfm}\n\ninitialization\n  {$I other.lrs}\n\n",
       "\n{$R *.res}\n{$R other.lfm}\n@CTOR@\ninitialization\n  {$I other.lrs}\n\n"},
      {"a CR LF source", "\n{$R *.lfm}\n\n", "\n{$R *.res}\n@CTOR@\n", "unit1.lfm", true},
      {"--res16",
       "\n{$R *.lfm}\n\n",
       "\n{$R *.res}\n@CTOR@\n",
       "unit1.lfm",
       false,
       {"--res16"},
       true,
       false},
      {"a .dfm form, the unit loading *.lfm in a branch",
       "\n{$IFDEF FPC}\n{$R *.lfm}\n{$ELSE}\n{$R *.DFM}\n{$ENDIF}\n\n",
       "\n{$IFDEF FPC}\n{$R *.res}\n{$ELSE}\n{$R *.res}\n{$ENDIF}\n@CTOR@\n", "unit1.dfm"},
      // A text form file is no Delphi 1 form: its resource is 32-bit too.
      {"a Delphi unit",
       "\n{$R *.DFM}\n\n",
       "\n{$R *.RES}\n@CTOR@\n",
       "unit1.dfm",
       false,
       {},
       false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    std::string source = FormUnit(c.source_rest);
    WriteFile(dir.File("unit1.pas"), c.crlf_source ? WithCrLf(source) : source);
    WriteFile(dir.File(c.form_file), PanelForm("Panel1"));
    Strings args = c.options;
    args.insert(args.end(), {"unit1", "panelx"});
    auto r = RunNavroExe(args, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::string written = ComponentUnit(c.written_rest);
    if (!c.lazarus) written = ReplacedAll(written, "{$R *.res}", "{$R *.RES}");
    if (c.crlf_source || !c.lazarus) written = WithCrLf(written);
    EXPECT_EQ(ReadFile(dir.File("panelx.pas")), written);
    EXPECT_EQ(Is32Bit(ReadFile(dir.File("panelx.res"))), c.is_32_bit);
    EXPECT_EQ(r.out.find("(32-bit)") != std::string::npos, c.is_32_bit) << r.out;
  }
}

// A unit that loads its form in no way the conversion knows stops as a
// Delphi unit without {$R *.DFM} does, and leaves only the sources.
TEST(LazarusUnitTest, AUnitThatLoadsNoFormStops) {
  ScopedTempDir dir;
  WriteFile(dir.File("unit1.pas"),
            FormUnit("\n{$R other.lfm}\n\ninitialization\n  {$I x.lrs}\n\n"));
  WriteFile(dir.File("unit1.lfm"), PanelForm("Panel1"));
  auto r = RunNavroExe({"unit1", "panelx"}, dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("Line \"{$R *.DFM}\" not found in unit1.pas."), std::string::npos) << r.err;
  EXPECT_EQ(ListDir(dir.path()), (Strings{"unit1.lfm", "unit1.pas"}));
}

// The unit is X.pas, else X.pp; the form X.dfm, else X.lfm; each, where that
// name is missing, in the one other letter case there is.
TEST(LazarusUnitTest, FilesAreFoundBesideTheUnit) {
  const std::string unit = FormUnit("\n{$R *.lfm}\n\n");
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string component;  // empty: the not-found message
  } cases[] = {
      {".lfm only", {{"unit1.pas", unit}, {"unit1.lfm", PanelForm("Panel1")}}, "TPanel1"},
      {"both .dfm and .lfm: the .dfm is taken",
       {{"unit1.pas", unit},
        {"unit1.dfm", PanelForm("Panel2")},
        {"unit1.lfm", PanelForm("Panel1")}},
       "TPanel2"},
      {".pp only", {{"unit1.pp", unit}, {"unit1.lfm", PanelForm("Panel1")}}, "TPanel1"},
      {"names in other letter case",
       {{"UNIT1.PAS", unit}, {"Unit1.Lfm", PanelForm("Panel1")}},
       "TPanel1"},
      {"two other spellings: neither is taken",
       {{"unit1.pas", unit},
        {"unit1.LFM", PanelForm("Panel1")},
        {"Unit1.lfm", PanelForm("Panel1")}},
       ""},
      {"no form file", {{"unit1.pas", unit}}, ""},
      {"no unit", {{"unit1.lfm", PanelForm("Panel1")}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    for (const auto& [name, content] : c.files) WriteFile(dir.File(name), content);
    auto r = RunNavroExe({"unit1", "panelx"}, dir.path());
    if (c.component.empty()) {
      EXPECT_EQ(r.exit_code, 2);
      EXPECT_EQ(r.err, testing::Box("Error", "File unit1.pas and/or unit1.dfm not found."));
      EXPECT_FALSE(testing::PathExists(dir.File("panelx.pas")));
      continue;
    }
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("Component: " + c.component + "\n"), std::string::npos) << r.out;
    EXPECT_NE(ReadFile(dir.File("panelx.pas")).find("{$R *.res}"), std::string::npos);
  }
}

// A Lazarus form file is form text by its name: one that holds none gets the
// text reader's error with its line, and nothing is written.
TEST(LazarusUnitTest, AFormFileThatIsNoFormTextIsTheReadersError) {
  ScopedTempDir dir;
  WriteFile(dir.File("unit1.pas"), FormUnit("\n{$R *.lfm}\n\n"));
  WriteFile(dir.File("unit1.lfm"), "\xFF\n  object Panel1: TPanel\n");
  auto r = RunNavroExe({"unit1", "panelx"}, dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Exception EParserError"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" on line 1."), std::string::npos) << r.err;
  EXPECT_EQ(ListDir(dir.path()), (Strings{"unit1.lfm", "unit1.pas"}));
}

Widgetset ChosenWidgetset() {
  return FreePascal::Find().Gtk2Missing().empty() ? Widgetset::kGtk2 : Widgetset::kNogui;
}

// Writes into `dir` the program that creates `component_class` of panelx.pas
// and prints what it loaded, then builds it in objfpc mode, as Lazarus does
// for a unit without a mode of its own, and runs it.
testing::ProgramOutput BuildAndLoad(const std::string& dir, const std::string& component_class) {
  WriteFile(dir + "/lazload.pas",
            "program lazload;\n\nuses\n  Interfaces, Forms, LazarusLoad, panelx;\n\nbegin\n"
            "  LoadAndPrint(" +
                component_class + ");\nend.\n");
  return FreePascal::Find().CompileAndRun(dir, "lazload.pas", {"-Mobjfpc"}, ChosenWidgetset());
}

// The example of the README: the unit written is the one shown there, and a
// Free Pascal program built with it links its resource and loads the button.
TEST(LazarusUnitTest, TheExampleConvertsCompilesAndLoads) {
  ScopedTempDir dir;
  for (const char* name : {"unit1.pas", "unit1.lfm"}) {
    WriteFile(dir.File(name), ReadFile(testing::ExamplesDir() + "/lazarus/" + name));
  }
  auto r = RunNavroExe({"unit1", "panelx", "Samples"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir.File("panelx.pas")),
            ReadFile(testing::FixturesDir() + "/lazarus-example/panelx.pas"));
  EXPECT_TRUE(Is32Bit(ReadFile(dir.File("panelx.res"))));

  if (!FreePascal::Find().missing().empty()) GTEST_SKIP() << FreePascal::Find().missing();
  auto built = BuildAndLoad(dir.path(), "TPanel1");
  ASSERT_EQ(built.compile.exit_code, 0) << built.compile.output;
  EXPECT_EQ(built.run.exit_code, 0);
  EXPECT_EQ(built.run.output, "Root=TPanel1\nButton1: TButton\n");
}

// --- the corpus of real Lazarus units ------------------------------------

std::string LazarusCorpusDir() {
  std::error_code ec;
  return fs::is_directory(NAVRO_LAZARUS_CORPUS_DIR, ec) ? NAVRO_LAZARUS_CORPUS_DIR : "";
}

Strings LazarusPairIds() {
  Strings ids;
  std::string corpus = LazarusCorpusDir();
  if (corpus.empty()) return {"absent"};
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(corpus, ec)) {
    if (entry.is_directory()) ids.push_back(entry.path().filename().string());
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

// `text` in capitals without blanks, tabs and line ends: what the
// directive checks below look for stands there however it was spaced.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += UpCase(c);
  }
  return out;
}

// The objects of a form text, "Name: Class" each, in their order.
Strings FormObjects(const std::string& text) {
  Strings objects;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string keyword, name, colon, class_name;
    words >> keyword >> name;
    keyword = UpperCase(keyword);
    if (keyword != "OBJECT" && keyword != "INHERITED" && keyword != "INLINE") continue;
    if (!name.empty() && name.back() == ':') {
      name.pop_back();
    } else {
      words >> colon;
    }
    words >> class_name;
    objects.push_back(name + ": " + class_name);
  }
  return objects;
}

// The word of `text` that starts at `at`: letters, digits and "_".
std::string WordAt(const std::string& text, size_t at) {
  size_t end = at;
  while (end < text.size() &&
         (std::isalnum(static_cast<unsigned char>(text[end])) != 0 || text[end] == '_')) {
    ++end;
  }
  return text.substr(at, end - at);
}

// The unit fpc reports missing in `output` ("Can't find unit X", or "Unit X
// searched but Y found" where X is missing and another file differs from it
// only in letter case), or "".
std::string MissingUnit(const std::string& output) {
  const std::string cant_find = "Can't find unit ";
  size_t at = output.find(cant_find);
  if (at != std::string::npos) return WordAt(output, at + cant_find.size());
  at = output.find(" searched but ");
  if (at == std::string::npos) return "";
  size_t unit = output.rfind("Unit ", at);
  return unit == std::string::npos ? "" : WordAt(output, unit + 5);
}

// The line of fpc's first error in `file` ("file(line,column) Error:"), or -1.
int ErrorLine(const std::string& output, const std::string& file) {
  for (size_t at = output.find(file + "("); at != std::string::npos;
       at = output.find(file + "(", at + 1)) {
    size_t close = output.find(')', at);
    if (close == std::string::npos) break;
    std::string after = output.substr(close + 1, 8);
    if (after == " Error: " || after == " Fatal: ") {
      return std::stoi(output.substr(at + file.size() + 1));
    }
  }
  return -1;
}

class LazarusCorpusTest : public ::testing::TestWithParam<std::string> {};

// Each pair converts; the unit keeps its line ends and loads the 32-bit
// resource with {$R *.res}; Free Pascal's parser takes its grammar; and where
// the original unit compiles here, the component compiles in the unit's own
// mode, links with its resource and loads every component of the form
// below the first into it.
TEST_P(LazarusCorpusTest, ConvertsCompilesLinksAndLoads) {
  if (GetParam() == "absent") GTEST_SKIP() << "no Lazarus corpus at " NAVRO_LAZARUS_CORPUS_DIR;
  const fs::path pair = fs::path(LazarusCorpusDir()) / GetParam();
  ScopedTempDir dir, original;
  std::string unit, unit_file, form_text;
  for (const auto& entry : fs::directory_iterator(pair)) {
    std::string name = entry.path().filename().string();
    std::string content = ReadFile(entry.path().string());
    WriteFile(dir.File(name), content);
    WriteFile(original.File(name), content);
    if (entry.path().extension() == ".pas" || entry.path().extension() == ".pp") {
      unit = entry.path().stem().string();
      unit_file = name;
    }
    if (entry.path().extension() == ".lfm") form_text = content;
  }
  ASSERT_FALSE(unit.empty());
  const std::string source = ReadFile(dir.File(unit_file));

  auto r = RunNavroExe({unit, "panelx"}, dir.path());
  if (r.exit_code == 2 && r.err.find("Line \" = CLASS(TFORM)\" not found") != std::string::npos &&
      Squeezed(source).find("=CLASS(TFRAME)") != std::string::npos) {
    GTEST_SKIP() << "a frame unit (class(TFrame)): it converts where frames do";
  }
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::string written = ReadFile(dir.File("panelx.pas"));
  EXPECT_TRUE(Is32Bit(ReadFile(dir.File("panelx.res"))));
  EXPECT_NE(written.find("{$R *.res}"), std::string::npos);
  EXPECT_EQ(Squeezed(written).find("{$R*.LFM"), std::string::npos);
  EXPECT_EQ(Squeezed(written).find("{$I" + UpperCase(unit) + ".LRS"), std::string::npos);
  bool crlf =
      source.find("\r\n") != std::string::npos && source.find('\n') == source.find("\r\n") + 1;
  EXPECT_EQ(written.find("\r\n") != std::string::npos, crlf);

  const FreePascal& fpc = FreePascal::Find();
  if (fpc.parser_missing().empty()) {
    auto parsed = fpc.ParseUnit(dir.File("panelx.pas"));
    EXPECT_EQ(parsed.exit_code, 0) << parsed.output;
  }
  if (!fpc.missing().empty()) GTEST_SKIP() << fpc.missing();

  // Lazarus projects compile in objfpc mode unless a unit names its own.
  const Strings mode = {"-Mobjfpc"};
  auto compiled = fpc.Compile(original.path(), unit_file, mode);
  if (compiled.exit_code != 0) {
    std::string missing = MissingUnit(compiled.output);
    if (!missing.empty()) GTEST_SKIP() << "the unit needs unit " << missing << ", not installed";
    GTEST_SKIP() << "the original unit does not compile here: " << compiled.output;
  }

  Strings objects = FormObjects(form_text);
  ASSERT_GE(objects.size(), 2u);
  std::string component_class = "T" + objects[1].substr(0, objects[1].find(':'));
  auto built = BuildAndLoad(dir.path(), component_class);
  if (built.compile.exit_code != 0) {
    // A component cannot do all that a form does; the run lists each such
    // place for review, and a compile error may stand only there.
    int line = ErrorLine(built.compile.output, "panelx.pas");
    ASSERT_NE(line, -1) << built.compile.output;
    EXPECT_NE(r.err.find("panelx.pas:" + std::to_string(line) + ": "), std::string::npos)
        << "not a place listed for review: " << built.compile.output << r.err;
    std::cout << "[ note ] " << GetParam() << ": line " << line
              << " of the component, listed for review, does not compile\n";
    return;
  }
  if (built.run.exit_code != 0 &&
      built.run.output.find("can't have control of class") != std::string::npos) {
    // The LCL lets no control of that class hold others: the form's other
    // controls cannot be its children.
    std::cout << "[ note ] " << GetParam() << ": " << built.run.output;
    return;
  }
  ASSERT_EQ(built.run.exit_code, 0) << built.run.output;
  std::vector<std::string> loaded;
  std::string out = built.run.output;
  std::istringstream lines(out);
  std::string root;
  std::getline(lines, root);
  EXPECT_EQ(root, "Root=" + component_class) << out;
  for (std::string line; std::getline(lines, line);) loaded.push_back(line);
  Strings expected(objects.begin() + 2, objects.end());
  std::sort(expected.begin(), expected.end());
  std::sort(loaded.begin(), loaded.end());
  EXPECT_EQ(loaded, expected) << out;
}

INSTANTIATE_TEST_SUITE_P(LazarusCorpus, LazarusCorpusTest, ::testing::ValuesIn(LazarusPairIds()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return "pair" + info.param;
                         });

}  // namespace
}  // namespace navro
