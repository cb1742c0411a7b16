// What the user is told to review by hand: after a good run, the places of
// the generated unit that a component cannot carry as they stand are listed
// on standard error as FILE:LINE: TEXT, and the summary counts them. Checked
// through the real executable on small form units and on the corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/test_util.h"

namespace navro {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::Replaced;
using testing::RunNavroExe;
using testing::ScopedTempDir;
using testing::WriteFile;

// A form unit in the IDE's layout; the cases fill in the class's extra
// declarations and the code after the click handler's heading.
const char kUnit[] =
    "unit About;\r\n\r\ninterface\r\n\r\nuses\r\n  Classes, Controls, Forms, StdCtrls;\r\n\r\n"
    "type\r\n  TAboutU = class(TForm)\r\n    Panel1: TPanel;\r\n"
    "    procedure OKClick(Sender: TObject);\r\n@DECLARATIONS@"
    "  private\r\n    { Private declarations }\r\n  public\r\n    { Public declarations }\r\n"
    "  end;\r\n\r\nvar\r\n  AboutU: TAboutU;\r\n\r\nimplementation\r\n\r\n{$R *.DFM}\r\n\r\n"
    "procedure TAboutU.OKClick(Sender: TObject);\r\n@CODE@\r\nend.\r\n";

// Its form, as form text; the cases choose the first component's class and
// what follows it.
const char kForm[] =
    "object AboutU: TAboutU\n  Left = 200\n  Caption = 'About'\n"
    "  object Panel1: @CLASS@\n    Left = 8\n    Width = 100\n    Height = 50\n  end\n"
    "@FOLLOWING@end\n";

// Each component text is indented to sit inside the form object and ends in its own line break,
// because kForm puts the form's closing "end" directly after @FOLLOWING@. The two buttons give the
// label case its count of 2 in the expected text.
const char kButtons[] =
    "  object Button1: TButton\n    Left = 8\n    Width = 75\n  end\n"
    "  object Button2: TButton\n    Top = 8\n    Height = 25\n  end\n";
// Spans 8 to 83 across, within the 100 width of a panel that starts at the same Left, so the
// TPanel cases using it expect no line about a control outside the panel.
const char kButton[] = "  object Button1: TButton\n    Left = 8\n    Width = 75\n  end\n";
// A timer has a Left and Top in the form text but is no visual control, so a label that comes
// before it must not be reported as unable to hold it.
const char kTimer[] = "  object Timer1: TTimer\n    Left = 4\n    Top = 4\n  end\n";

// `review` goes straight after the ancestor, so it has to bring its own leading line break, and an
// empty one leaves no gap. `target` is the name as printed, with escapes already written out.
std::string Summary(const std::string& target, const std::string& ancestor,
                    const std::string& review) {
  return "Navro V2.02: Information\nComponent unit created.\n\nSource file: " + target +
         ".pas\nResource file: " + target +
         ".res (32-bit)\nComponent: TPanel1\nAncestor: " + ancestor + review + "\n[OK]\n";
}

// The number of the first line of `text` from line `after` + 1 on that holds
// `marker`, counted from 1; 0 when there is none.
int LineHolding(const std::string& text, const std::string& marker, int after) {
  int number = 0;
  for (size_t start = 0; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    // A last line without a line break runs to the end of the text; `start` then becomes size + 1,
    // which ends the loop.
    if (end == std::string::npos) end = text.size();
    // The compared piece leaves out the '\n', so a marker has to lie within one line. The match is
    // case-sensitive: "  Close;" does not hit a line holding "CLOSE;".
    if (number + 1 > after && text.substr(start, end - start).find(marker) != std::string::npos) {
      return number + 1;
    }
    start = end + 1;
  }
  return 0;
}

TEST(ReviewTest, PlacesOfSmallUnits) {
  struct Place {
    // Looked up in the unit the run writes, not in the source: the case with AboutU.Close
    // therefore searches for "  Self.Close;".
    const char* marker;  // a text of the line the place is listed for
    const char* text;
  };
  struct Case {
    const char* name;
    const char* code;
    // Given in the order the run lists them, with line numbers that do not go down, since the
    // search below moves forward. An empty list means standard error must stay empty.
    std::vector<Place> places;
    // The members from here on have defaults, so a case can stop after its places. A case that
    // sets a later member must spell out the earlier ones, hence the "" before "TLabel".
    const char* declarations = "";
    // Serves twice: as the class of Panel1 in the form text and as the ancestor expected in the
    // summary.
    const char* first_class = "TPanel";
    const char* following = kButton;
  } cases[] = {
      {"a form member",
       "begin\r\n  Close;\r\nend;\r\n",
       {{"  Close;", "Close belongs to forms; check that TPanel has it"}}},
      {"right after Self",
       "begin\r\n  Self.Close;\r\nend;\r\n",
       {{"Self.Close", "Close belongs to forms; check that TPanel has it"}}},
      {"through the form variable, which becomes Self",
       "begin\r\n  AboutU.Close;\r\nend;\r\n",
       {{"  Self.Close;", "Close belongs to forms; check that TPanel has it"}}},
      {"one place per line and name, in the order of first use",
       "begin\r\n  modalresult := 1; CLOSE; ModalResult := 2;\r\n  Close;\r\nend;\r\n",
       {{"modalresult := 1", "ModalResult belongs to forms; check that TPanel has it"},
        {"modalresult := 1", "Close belongs to forms; check that TPanel has it"},
        {"  Close;", "Close belongs to forms; check that TPanel has it"}}},
      {"declared by the class itself",
       "begin\r\n  Close;\r\nend;\r\n",
       {},
       "    procedure Close;\r\n"},
      {"in comments and strings",
       "begin\r\n  { Close } Hint := 'Close'; // ShowModal\r\nend;\r\n",
       {}},
      {"a routine with a local of that name",
       "var\r\n  Position: Integer;\r\nbegin\r\n  Position := 1;\r\nend;\r\n",
       {}},
      {"another object's member", "begin\r\n  Other.Close;\r\nend;\r\n", {}},
      {"the form variable in a plain procedure",
       "begin\r\nend;\r\n\r\nprocedure ShowAbout;\r\nbegin\r\n  AboutU.Show;\r\nend;\r\n",
       {{"  AboutU.Show;", "AboutU was the form variable, which the unit no longer declares"}}},
      {"a label first with two controls after it",
       "begin\r\n  Close;\r\nend;\r\n",
       {{"  TPanel1 = class(TLabel)",
         "TLabel cannot hold controls; the 2 controls placed on it will not be shown"
         "; --whole-form keeps the form's layout"},
        {"  Close;", "Close belongs to forms; check that TLabel has it"}},
       "",
       "TLabel",
       kButtons},
      {"a label first with only a timer after it", "begin\r\nend;\r\n", {}, "", "TLabel", kTimer},
      {"an image first with one control after it",
       "begin\r\nend;\r\n",
       {{"  TPanel1 = class(TIMAGE)",
         "TIMAGE cannot hold controls; the control placed on it will not be shown"
         "; --whole-form keeps the form's layout"}},
       "",
       "TIMAGE",
       kButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so the panelx.pas of one case is not an existing target for
    // the next, which would bring up the question about replacing it.
    ScopedTempDir dir;
    std::string unit =
        Replaced(Replaced(kUnit, "@DECLARATIONS@", c.declarations), "@CODE@", c.code);
    WriteFile(dir.File("about.pas"), unit);
    WriteFile(dir.File("about.dfm"),
              Replaced(Replaced(kForm, "@CLASS@", c.first_class), "@FOLLOWING@", c.following));
    auto r = RunNavroExe({"about", "panelx"}, dir.path());
    // A failed ASSERT leaves the whole test, so the cases after it do not run; the EXPECT checks
    // below let the loop go on.
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::string written = ReadFile(dir.File("panelx.pas"));

    std::string list;
    int line = 0;
    for (const Place& place : c.places) {
      // Passing `line` - 1 lets the search begin on the previous place's own line, as one line can
      // have several places. In the ModalResult case, if the first marker is found on line N, the
      // second search starts at N again and finds it, and the third moves on to N + 1.
      line = LineHolding(written, place.marker, line == 0 ? 0 : line - 1);
      ASSERT_NE(line, 0) << place.marker << " in\n" << written;
      list += "panelx.pas:" + std::to_string(line) + ": " + place.text + "\n";
    }
    // Comparing the whole stream also catches places that are listed but not expected, and any
    // change in their order.
    EXPECT_EQ(r.err, list);
    std::string review;
    // The count is of places, not of lines: the ModalResult case has three places on two lines and
    // expects "3 places". With none, `review` stays empty and the summary must have no such line.
    if (c.places.size() == 1) review = "\nReview: 1 place (standard error)";
    if (c.places.size() > 1) {
      review = "\nReview: " + std::to_string(c.places.size()) + " places (standard error)";
    }
    EXPECT_EQ(r.out, Summary("panelx", c.first_class, review));
  }
}

// The list names the target as the job holds it, with control characters
// shown as escapes, and the summary line comes after the palette line.
TEST(ReviewTest, ListNamesTheTargetSafely) {
  ScopedTempDir dir;
  WriteFile(dir.File("about.pas"), Replaced(Replaced(kUnit, "@DECLARATIONS@", ""), "@CODE@",
                                            "begin\r\n  ShowModal;\r\nend;\r\n"));
  WriteFile(dir.File("about.dfm"),
            Replaced(Replaced(kForm, "@CLASS@", "TPanel"), "@FOLLOWING@", ""));
  // The hex escape ends at the 'n', which is no hex digit, so the name holds one ESC byte followed
  // by "nel". The third argument is what brings the palette line into the summary.
  auto r = RunNavroExe({"about", "pa\x1bnel", "Samples"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The file on disk has the raw byte in its name; the doubled backslash in the expected texts
  // below stands for the four printed characters \x1B.
  int line = LineHolding(ReadFile(dir.File("pa\x1bnel.pas")), "  ShowModal;", 0);
  EXPECT_EQ(r.err, "pa\\x1Bnel.pas:" + std::to_string(line) +
                       ": ShowModal belongs to forms; check that TPanel has it\n");
  // The palette line travels in the `review` argument, since Summary has no parameter of its own
  // for it.
  EXPECT_EQ(r.out, Summary("pa\\x1Bnel", "TPanel",
                           "\nPalette: Samples\nReview: 1 place (standard error)"));
}

// Corpus units: 001 uses its form variable only in its own method, which
// names Self now, but a button lies below its panel; the others show what
// their first component cannot hold and what of the form is lost.
TEST(ReviewTest, CorpusUnits) {
  std::string corpus = testing::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus of form units";
  struct Case {
    const char* pair;
    const char* base;
    // The line numbers are those of the written panelx.pas and are fixed here, unlike the small
    // units, where they are searched for. A change that adds or drops a line in the generated unit
    // shifts them.
    std::vector<std::string> places;  // "LINE: TEXT"
  } cases[] = {
      {"001",
       "ABOUT",
       {"9: the control placed on Panel1 lies outside its 337 x 153 and will not show as on "
        "the form; --whole-form keeps the form's layout",
        "9: the form's ActiveControl = OKButton is not carried over"}},
      {"009",
       "INTRO",
       {"10: TImage cannot hold controls; the 6 controls placed on it will not be shown; "
        "--whole-form keeps the form's layout"}},
      {"013",
       "INSTRUCT",
       {"10: TLabel cannot hold controls; the 2 controls placed on it will not be shown; "
        "--whole-form keeps the form's layout",
        "10: the form's ActiveControl = BitBtnOk is not carried over",
        "50: ModalResult belongs to forms; check that TLabel has it"}},
      {"022",
       "PROG_1",
       {"10: TBevel cannot hold controls; the 12 controls placed on it will not be shown; "
        "--whole-form keeps the form's layout",
        "10: the form's Menu = MainMenu1 is not carried over",
        "52: the form's OnClose = FormClose is not carried over; nothing calls FormClose",
        "324: Close belongs to forms; check that TBevel has it"}},
      {"031",
       "FLAGEDITOR",
       {"10: the 33 controls placed on Bit0 lie outside its 150 x 17 and will not show as on the "
        "form; --whole-form keeps the form's layout",
        "133: ShowModal belongs to forms; check that TCheckBox has it",
        "144: ShowModal belongs to forms; check that TCheckBox has it",
        "171: ShowModal belongs to forms; check that TCheckBox has it",
        "193: ShowModal belongs to forms; check that TCheckBox has it",
        "224: ShowModal belongs to forms; check that TCheckBox has it",
        "237: ShowModal belongs to forms; check that TCheckBox has it",
        "272: ShowModal belongs to forms; check that TCheckBox has it",
        "280: ShowModal belongs to forms; check that TCheckBox has it",
        "294: ShowModal belongs to forms; check that TCheckBox has it",
        "302: ShowModal belongs to forms; check that TCheckBox has it"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    fs::path folder = fs::path(corpus) / c.pair;
    // A corpus that lacks some of the pairs still has the others checked.
    if (!fs::exists(folder)) continue;
    ScopedTempDir dir;
    for (const char* extension : {".pas", ".dfm"}) {
      // The run works on copies, so panelx.pas and its resource file are written to the temporary
      // folder and not into the corpus.
      fs::copy_file(folder / (std::string(c.base) + extension),
                    dir.File(std::string(c.base) + extension));
    }
    auto r = RunNavroExe({c.base, "panelx"}, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string list;
    for (const std::string& place : c.places) list += "panelx.pas:" + place + "\n";
    EXPECT_EQ(r.err, list);
    if (c.places.empty()) {
      EXPECT_EQ(r.out.find("Review:"), std::string::npos) << r.out;
    }
    // Made a std::string because == on two char pointers would compare addresses, not text. For
    // this pair the form variable's name must be gone from the whole unit, its declaration as well
    // as its uses.
    if (std::string(c.pair) == "001") {
      EXPECT_EQ(ReadFile(dir.File("panelx.pas")).find("AboutU"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace navro
