// --whole-form through the real executable: the unit side of the
// conversion, the review of what of the form the component loses (in both
// modes), and the corpus converted so, judged by Free Pascal's parser.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/free_pascal.h"
#include "testing/test_util.h"

namespace navro {
namespace {

namespace fs = std::filesystem;
using testing::Box;
using testing::OneLine;
using testing::ReadFile;
using testing::Replaced;
using testing::RunNavroExe;
using testing::ScopedTempDir;
using testing::WriteFile;

// A form unit in the IDE's layout; the cases fill in the heading, the
// interface's uses clause, the class's ancestor, extra declarations, the form variable's
// section and the code after the methods.
const char kUnit[] =
    "@HEADING@\r\ninterface\r\n\r\n@USES@"
    "type\r\n  TAboutU = class(@ANCESTOR@)\r\n    Panel1: TPanel;\r\n    OK: TButton;\r\n"
    "    procedure FormCreate(Sender: TObject);\r\n    procedure FormDestroy(Sender: TObject);\r\n"
    "    procedure FormShow(Sender: TObject);\r\n"
    "  private\r\n    { Private declarations }\r\n  public\r\n    { Public declarations }\r\n"
    "  end;\r\n\r\n@VAR@implementation\r\n\r\n{$R *.DFM}\r\n\r\n"
    "procedure TAboutU.FormCreate(Sender: TObject);\r\nbegin\r\n  OK.Tag := 1;\r\nend;\r\n\r\n"
    "procedure TAboutU.FormDestroy(Sender: TObject);\r\nbegin\r\n  OK.Tag := 2;\r\nend;\r\n\r\n"
    "procedure TAboutU.FormShow(Sender: TObject);\r\nbegin\r\n@SHOW@end;\r\n\r\n@CODE@end.\r\n";
const char kUses[] = "uses\r\n  Classes, Controls, Forms, StdCtrls;\r\n\r\n";
const char kVar[] = "var\r\n  AboutU: TAboutU;\r\n\r\n";

// Its form, as form text: the form's own lines, then a panel and a button.
const char kForm[] =
    "object AboutU: TAboutU\n  Left = 200\n  Caption = 'About'\n  ClientWidth = 300\n"
    "  ClientHeight = 120\n@ROOT@"
    "  object Panel1: @FIRST@\n    Left = 8\n    Top = 8\n    Width = 100\n    Height = 50\n@INNER@"
    "  end\n"
    "  object OK: TButton\n    Left = 8\n    Top = @TOP@\n    Width = 75\n    Height = 25\n"
    "@BUTTON@  end\nend\n";

struct Sources {
  std::string heading = "unit About;\r\n";
  std::string uses = kUses;
  std::string ancestor = "TForm";
  std::string var = kVar;
  std::string show = "";
  std::string code = "";
  std::string root = "  OnCreate = FormCreate\n  OnDestroy = FormDestroy\n";
  std::string inner = "";
  std::string top = "16";
  std::string button = "";
  std::string first = "TPanel";
};

void WriteSources(const ScopedTempDir& dir, const Sources& s) {
  std::string unit = kUnit;
  for (auto [key, value] : {std::pair{"@HEADING@", &s.heading},
                            {"@USES@", &s.uses},
                            {"@ANCESTOR@", &s.ancestor},
                            {"@VAR@", &s.var},
                            {"@SHOW@", &s.show},
                            {"@CODE@", &s.code}}) {
    unit = Replaced(unit, key, *value);
  }
  std::string form = kForm;
  for (auto [key, value] : {std::pair{"@ROOT@", &s.root},
                            {"@INNER@", &s.inner},
                            {"@TOP@", &s.top},
                            {"@BUTTON@", &s.button},
                            {"@FIRST@", &s.first}}) {
    form = Replaced(form, key, *value);
  }
  WriteFile(dir.File("about.pas"), unit);
  WriteFile(dir.File("about.dfm"), form);
}

// The unit side: every field stays, the class is a panel, the panel's unit
// is in the uses clause, the form variable names Self, the create and
// destroy handlers become the constructor and destructor; and --class with
// its stops.
TEST(WholeFormUnitTest, UnitSide) {
  struct Case {
    const char* name;
    Sources sources;
    std::vector<std::string> args;   // before the unit names
    std::vector<std::string> holds;  // texts of the written unit
    std::string stop = "";           // the message when the run stops
  } cases[] = {
      {"fields stay, ExtCtrls is added, the handlers become constructor and destructor",
       {},
       {},
       {"  TAboutUPanel = class(TPanel)\r\n    Panel1: TPanel;\r\n    OK: TButton;\r\n"
        "    procedure FormShow(Sender: TObject);\r\n",
        "  Classes, Controls, Forms, StdCtrls, ExtCtrls;\r\n",
        "constructor TAboutUPanel.Create(AOwner: TComponent);\r\nbegin\r\n"
        "  inherited Create(AOwner);\r\n  ControlStyle := ControlStyle - [csSetCaption];\r\n"
        "  Parent := TWinControl(AOwner);\r\n  ReadComponentRes('TAboutUPanel',self);\r\n"
        "  OK.Tag := 1;\r\nend;\r\n",
        "destructor TAboutUPanel.Destroy;\r\nbegin\r\n  OK.Tag := 2;\r\n"
        "  inherited Destroy;\r\nend;\r\n"}},
      {"ExtCtrls named already, in any case",
       {.uses = "uses\r\n  Classes, Forms, extctrls { panels }, StdCtrls;\r\n\r\n"},
       {},
       {"uses\r\n  Classes, Forms, extctrls { panels }, StdCtrls;\r\n\r\ntype"}},
      {"no uses clause", {.uses = ""}, {}, {"interface\r\n\r\nuses ExtCtrls;\r\n\r\ntype\r\n"}},
      // The heading's lines become one before the clause is reached.
      {"a heading over two lines",
       {.heading = "unit\r\n  About;\r\n"},
       {},
       {"\r\ninterface\r\n\r\nuses\r\n  Classes, Controls, Forms, StdCtrls, ExtCtrls;\r\n"}},
      {"the form variable becomes Self in the methods",
       {.show = "  AboutU.Tag := 3;\r\n"},
       {},
       {"procedure TAboutUPanel.FormShow(Sender: TObject);\r\nbegin\r\n  Self.Tag := 3;\r\n"}},
      {"a frame unit",
       {.ancestor = "TFrame", .var = ""},
       {},
       {"  TAboutUPanel = class(TPanel)\r\n"}},
      {"--class names the class",
       {},
       {"--class", "TAboutPanel"},
       {"ReadComponentRes('TAboutPanel',self);"}},
      {"--class TPanel",
       {},
       {"--class", "TPanel"},
       {},
       "Class TPanel given with --class is the component's ancestor; choose another."},
      {"--class the form class",
       {},
       {"--class", "taboutu"},
       {},
       "Class taboutu given with --class is the form's own class; choose another."},
      {"--class the form's name",
       {},
       {"--class", "AboutU"},
       {},
       "Class AboutU given with --class is also the name of AboutU in the unit; choose another."},
      {"--class the form variable",
       {.var = "var\r\n  AboutBox: TAboutU;\r\n\r\n"},
       {"--class", "AboutBox"},
       {},
       "Class AboutBox given with --class is also the name of AboutBox in the unit; choose "
       "another."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteSources(dir, c.sources);
    std::vector<std::string> args = {"--whole-form"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"about", "panelx"});
    auto r = RunNavroExe(args, dir.path());
    if (!c.stop.empty()) {
      EXPECT_EQ(r.exit_code, 2);
      EXPECT_EQ(r.err, Box("Error", c.stop));
      EXPECT_FALSE(fs::exists(dir.File("panelx.res")));
      EXPECT_FALSE(fs::exists(dir.File("panelx.pas")));
      continue;
    }
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string written = ReadFile(dir.File("panelx.pas"));
    for (const std::string& text : c.holds) {
      EXPECT_NE(written.find(text), std::string::npos) << text << " in\n" << written;
    }
    EXPECT_NE(r.out.find("\nAncestor: TPanel\n"), std::string::npos) << r.out;
  }
}

// The option stands with the others in any order, once.
TEST(WholeFormUnitTest, OptionOnceInAnyOrder) {
  ScopedTempDir dir;
  WriteSources(dir, {});
  auto twice =
      RunNavroExe({"--whole-form", "--res32", "--whole-form", "about", "panelx"}, dir.path());
  EXPECT_EQ(twice.exit_code, 2);
  EXPECT_EQ(twice.err, Box("Error",
                           "Syntax: NAVRO <SourceUnit> <TargetUnit> [PaletteTab]\n\n"
                           "Error: Invalid parameter."));
  auto r = RunNavroExe({"--res32", "--class", "TX", "--whole-form", "about", "panelx"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Resource file: panelx.res (32-bit)\nComponent: TX\nAncestor: TPanel\n"),
            std::string::npos)
      << r.out;
}

// A frame has no window frame around its client area: a frame unit's
// component keeps the stored size, a form's loses the frame's.
TEST(WholeFormUnitTest, AFrameKeepsItsSize) {
  for (const char* ancestor : {"TFrame", "TForm"}) {
    SCOPED_TRACE(ancestor);
    ScopedTempDir dir;
    Sources sources;
    sources.ancestor = ancestor;
    WriteSources(dir, sources);
    std::string form = ReadFile(dir.File("about.dfm"));
    form = Replaced(form, "  ClientWidth = 300\n  ClientHeight = 120\n",
                    "  Width = 400\n  Height = 300\n");
    WriteFile(dir.File("about.dfm"), form);
    ASSERT_EQ(RunNavroExe({"--whole-form", "about", "panelx"}, dir.path()).exit_code, 0);
    auto run = testing::RunProgram(testing::NavroFormExe(),
                                   {"text", "panelx.res", "-o", "panelx.txt"}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::string text = ReadFile(dir.File("panelx.txt"));
    bool frame = std::string(ancestor) == "TFrame";
    EXPECT_NE(
        text.find(frame ? "  Width = 400\r\n  Height = 300" : "  Width = 392\r\n  Height = 273"),
        std::string::npos)
        << text;
  }
}

// The number of the line of `text` that holds `marker`, from 1; 0 when none.
int LineHolding(const std::string& text, const std::string& marker) {
  size_t at = text.find(marker);
  if (at == std::string::npos) return 0;
  int line = 1;
  for (size_t i = 0; i < at; ++i) line += text[i] == '\n';
  return line;
}

// The review's new kinds, each beside a case that must not be listed; the
// default mode unless the case says --whole-form.
TEST(WholeFormReviewTest, WhatOfTheFormIsLost) {
  struct Place {
    const char* marker;  // a text of the line the place is listed for
    const char* text;
  };
  const char* kHeader = " = class(TPanel)";
  const char* kHint = "; --whole-form keeps the form's layout";
  struct Case {
    const char* name;
    Sources sources;
    bool whole_form;
    std::vector<Place> places;
  } cases[] = {
      {"the button lies outside the panel",
       {.top = "40"},
       false,
       {{kHeader,
         "the control placed on Panel1 lies outside its 100 x 50 and will not show as "
         "on the form"}}},
      {"the button fits on the panel", {.top = "25"}, false, {}},
      {"nothing lies outside a whole form", {.top = "40"}, true, {}},
      {"a label shows neither its own control nor the one after it",
       {.root = "",
        .inner = "    object Label2: TLabel\n      Height = 5\n    end\n",
        .first = "TLabel"},
       false,
       {{" = class(TLabel)",
         "TLabel cannot hold controls; the 2 controls placed on it will not be shown"}}},
      {"an event at its handler's declaration; nothing else calls it",
       {.root = "  OnShow = FormShow\n"},
       false,
       {{"procedure FormShow",
         "the form's OnShow = FormShow is not carried over; nothing calls FormShow"}}},
      {"a button still calls the handler",
       {.root = "  OnShow = FormShow\n", .button = "    OnClick = FormShow\n"},
       true,
       {{"procedure FormShow", "the form's OnShow = FormShow is not carried over"}}},
      {"a handler the class does not declare, at the class header; moved handlers are called",
       {.root = "  OnCreate = FormCreate\n  OnDestroy = FormDestroy\n  OnHide = FormHide\n"},
       true,
       {{kHeader, "the form's OnHide = FormHide is not carried over; nothing calls FormHide"}}},
      {"an event that the panel carries", {.root = "  OnClick = FormShow\n"}, true, {}},
      {"properties that change what the form did",
       {.root = "  KeyPreview = True\n  Menu = MainMenu1\n  Constraints.MinWidth = 200\n"},
       true,
       {{kHeader, "the form's KeyPreview = True is not carried over"},
        {kHeader, "the form's Menu = MainMenu1 is not carried over"},
        {kHeader, "the form's Constraints.MinWidth = 200 is not carried over"}}},
      {"values that change nothing",
       {.root = "  KeyPreview = False\n  FormStyle = fsNormal\n  Position = poDesigned\n"},
       false,
       {}},
      {"the first component's own Caption, which names Self now, was no title",
       {.show = "  Panel1.Caption := 'w';\r\n  Caption := 'x';\r\n"},
       false,
       {{"  Caption := 'x';", "Caption was the form's title; here it is TPanel's caption"}}},
      {"Caption as the form's title",
       {.show = "  Caption := 'x';\r\n  AboutU.Caption := 'y';\r\n  OK.Caption := 'z';\r\n"},
       true,
       {{"  Caption := 'x';", "Caption was the form's title; here it is TPanel's caption"},
        {"  Self.Caption := 'y';", "Caption was the form's title; here it is TPanel's caption"}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteSources(dir, c.sources);
    std::vector<std::string> args;
    if (c.whole_form) args.push_back("--whole-form");
    args.insert(args.end(), {"about", "panelx"});
    auto r = RunNavroExe(args, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string written = ReadFile(dir.File("panelx.pas"));
    std::string list;
    for (const Place& place : c.places) {
      int line = LineHolding(written, place.marker);
      ASSERT_NE(line, 0) << place.marker << " in\n" << written;
      std::string text = place.text;
      // The two kinds about the first component end in a hint.
      if (text.find("placed on") != std::string::npos) text += kHint;
      list += "panelx.pas:" + std::to_string(line) + ": " + text + "\n";
    }
    EXPECT_EQ(r.err, list);
  }
}

// Every corpus pair that converts in the default mode converts with
// --whole-form (and so does 061, whose first component has no name), and
// Free Pascal's parser reads the unit where it reads the original; so it
// does for a pair that converts only with --whole-form (040 and 041, whose
// first components are named like their classes).
class WholeFormCorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(WholeFormCorpusTest, ConvertsAndParses) {
  if (testing::CorpusDir().empty()) GTEST_SKIP() << "no corpus of form units";
  testing::CorpusPair pair = testing::FindCorpusPair(GetParam());
  std::string base = pair.pas.stem().string();
  ScopedTempDir first, whole;
  for (const ScopedTempDir* dir : {&first, &whole}) {
    fs::copy_file(pair.pas, dir->File(base + ".pas"));
    fs::copy_file(pair.dfm, dir->File(base + ".dfm"));
  }
  auto by_first = RunNavroExe({base, "comp", "Tab"}, first.path());
  auto by_whole = RunNavroExe({"--whole-form", base, "comp", "Tab"}, whole.path());
  if (by_first.exit_code == 0 || GetParam() == "061") {
    ASSERT_EQ(by_whole.exit_code, 0) << by_whole.out << by_whole.err;
  } else if (by_whole.exit_code != 0) {
    GTEST_SKIP() << "navro converts it in neither mode: " << OneLine(by_whole.err);
  }
  std::string unit = ReadFile(whole.File("comp.pas"));
  EXPECT_NE(unit.find(" = class(TPanel)"), std::string::npos);

  const testing::FreePascal& fpc = testing::FreePascal::Find();
  if (!fpc.parser_missing().empty()) GTEST_SKIP() << fpc.parser_missing();
  testing::ProcessOutput original = fpc.ParseUnit(pair.pas.string());
  if (original.exit_code != 0) GTEST_SKIP() << "the original does not parse: " << original.output;
  testing::ProcessOutput generated = fpc.ParseUnit(whole.File("comp.pas"));
  EXPECT_EQ(generated.exit_code, 0) << generated.output;
}

INSTANTIATE_TEST_SUITE_P(Corpus, WholeFormCorpusTest, ::testing::ValuesIn(testing::CorpusPairIds()),
                         [](const auto& info) { return "pair" + info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WholeFormCorpusTest);

}  // namespace
}  // namespace navro
