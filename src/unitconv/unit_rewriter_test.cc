/*
 * Runs the conversion of a Pascal form unit into a component unit on a worked example and compares
 * whole texts. A case edits the example's source, sometimes the job too, and states the expected
 * unit as edits of the example's result, so both sides start from the same pair of files. The
 * fixture holds the temporary directory, the job and the last summary; Convert writes the source
 * there, runs ConvertUnit and returns the written unit with LF line ends. The job has to be set
 * before Convert runs. Failing conversions call ConvertUnit directly, because the error report and
 * the files left behind are what counts there.
 */
#include "unitconv/unit_rewriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "testing/test_util.h"

namespace navro {
namespace {

using testing::PathExists;
using testing::ReadFile;
using testing::Replaced;
using testing::ReplacedAll;
using testing::ScopedTempDir;
using testing::WriteFile;

// Takes out each CR wherever it stands, not just those in front of an LF. Convert relies on this
// to notice a stray CR.
std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Puts a CR in front of each LF without looking at what is already there, so the text passed must
// hold no CR: "a\r\n" would become "a\r\r\n".
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// `text` with the first occurrence of `from` replaced; fails the test when
// there is none, so that a fixture edit cannot silently miss.
// The worked example: unit1.pas (with LF line ends here, to keep the edits of
// the cases readable) and the component unit it becomes.
const std::string& ExampleUnit() {
  // Read once, at the first call, and shared by the tests. The edits of the cases take their
  // string by value, so they work on copies and the shared text stays as it was read.
  static const std::string text = WithoutCr(ReadFile(testing::ExamplesDir() + "/unit1.pas"));
  return text;
}
const std::string& ExampleComponentUnit() {
  static const std::string text =
      WithoutCr(ReadFile(testing::FixturesDir() + "/worked-example/panelx.pas"));
  return text;
}

// googletest builds a new fixture for each TEST_F, so a changed job_ or a written file does not
// reach another test. Within one test both live on, and a loop over cases has to reset what its
// cases change.
class UnitRewriterTest : public ::testing::Test {
 protected:
  // These values belong to the worked example: panelx, TPanel1, Samples and the others appear
  // literally in the expected unit. Changing one here breaks the comparisons unless the fixture
  // file changes with it.
  UnitRewriterTest() {
    job_.SourceUnit = dir_.File("unit1.pas");
    job_.TargetUnit = dir_.File("panelx.pas");
    job_.PaletteTab = "Samples";
    job_.FormClass = "TForm1";
    job_.ComponentClass = "TPanel1";
    job_.ComponentName = "Panel1";
    job_.AncestorClass = "TPanel";
    job_.IsControl = true;
    // The resource stands next to the target under the same base name. Its known content lets a
    // test tell a file that was left alone from one that was deleted or rewritten.
    WriteFile(dir_.File("panelx.res"), "resource");
  }

  // Converts `source`; returns the component unit (CR LF checked and taken
  // out) and keeps the summary box in summary_.
  std::string Convert(const std::string& source) {
    WriteFile(job_.SourceUnit, source);
    ::testing::internal::CaptureStdout();
    // The capture has to end on the failing path too. googletest allows one stdout capture at a
    // time, so one left open by an exception would make the next CaptureStdout abort the test
    // program.
    try {
      ConvertUnit(job_);
    } catch (...) {
      ::testing::internal::GetCapturedStdout();
      throw;
    }
    summary_ = ::testing::internal::GetCapturedStdout();
    // The conversion reads the source unit and must leave it byte for byte as it was.
    EXPECT_EQ(ReadFile(job_.SourceUnit), source);
    std::string written = ReadFile(job_.TargetUnit);
    // Stripping the CRs and adding one per LF gives back the same text only if each LF had exactly
    // one CR before it and no CR stood elsewhere. "a\nb\r\n" comes back as "a\r\nb\r\n" and fails.
    EXPECT_EQ(WithCrLf(WithoutCr(written)), written) << "every line ends in CR LF";
    return WithoutCr(written);
  }

  // Reads job_ when it is called, so it must be called while job_ still holds the values of the
  // conversion being checked. The palette line brings its own leading line end; an empty string
  // therefore leaves no blank line in the box.
  std::string Summary(const std::string& palette_line) const {
    return "Navro V2.02: Information\nComponent unit created.\n\nSource file: " + job_.TargetUnit +
           "\nResource file: " + dir_.File("panelx.res") + "\nComponent: " + job_.ComponentClass +
           "\nAncestor: " + job_.AncestorClass + palette_line + "\n[OK]\n";
  }

  ScopedTempDir dir_;
  JobFields job_;
  std::string summary_;
};

TEST_F(UnitRewriterTest, WorkedExample) {
  // The source goes in with CR LF here, while the other tests feed LF alone. Together they show
  // that the output's line ends do not depend on the input's.
  EXPECT_EQ(Convert(WithCrLf(ExampleUnit())), ExampleComponentUnit());
  EXPECT_EQ(summary_, Summary("\nPalette: Samples"));
  // A conversion that succeeds keeps the resource; only the failing ones in
  // MissingPlacesAreReported delete it.
  EXPECT_EQ(ReadFile(dir_.File("panelx.res")), "resource");
}

// Each case edits the worked example's source and job and states how the
// expected component unit differs from the worked example's.
TEST_F(UnitRewriterTest, EdgeCasesOfTheFormUnit) {
  using Edit = std::function<std::string(std::string)>;
  // Serves in both columns: as the source edit when only the job changes, and as the expected edit
  // when a change of the source must not show in the result.
  auto keep = [](std::string text) { return text; };
  // The text includes the blank line after the handler, so taking it out of the source leaves the
  // spacing between the neighbouring methods intact.
  const std::string kCreate =
      "procedure TForm1.FormCreate(Sender: TObject);\nbegin\n  Button1.Tag := 0;\nend;\n\n";
  const std::string kDestroy =
      "procedure TForm1.FormDestroy(Sender: TObject);\nbegin\n  Button1.Tag := -1;\nend;\n\n";
  // The destructor as the example's result has it: the handler's statements come first and the
  // inherited call last, the reverse of the constructor, which calls the inherited one first.
  const std::string kDtorBody =
      "destructor TPanel1.Destroy;\nbegin\n  Button1.Tag := -1;\n  inherited Destroy;\nend;\n\n";
  // The source edit is applied to the example's form unit and the expected edit to its component
  // unit, so a case states only the difference. The job edit runs on a fresh copy of the example's
  // job.
  struct Case {
    const char* name;
    Edit source;
    std::function<void(JobFields&)> job;
    Edit expected;
  } cases[] = {
      {"a comment above the heading stays a comment",
       [](std::string s) { return "{ This unit shows a panel }\n" + s; }, [](JobFields&) {},
       [](std::string s) { return "{ This unit shows a panel }\n" + s; }},
      {"the form variable among others goes alone",
       [](std::string s) {
         return Replaced(s, "  Form1: TForm1;\n",
                         "  Count: Integer;\n  Form1: TForm1;\n  Name: string;\n");
       },
       [](JobFields&) {},
       [](std::string s) {
         // In the example's result the three line ends after "end;" mark the place where the whole
         // var section vanished: one blank line from above it and one from below. A case that
         // keeps the section puts it back between them.
         return Replaced(s, "  end;\n\n\n",
                         "  end;\n\nvar\n  Count: Integer;\n  Name: string;\n\n");
       }},
      {"the var line stays when a declaration follows the form variable",
       [](std::string s) {
         // The "var" goes only when the form variable is the section's single declaration. Here
         // the section counts two, Form1 and N, so the keyword must stay or N would be left
         // without a section.
         return Replaced(s, "  Form1: TForm1;\n", "  Form1: TForm1;\n  N: Byte;\n");
       },
       [](JobFields&) {},
       [](std::string s) { return Replaced(s, "  end;\n\n\n", "  end;\n\nvar\n  N: Byte;\n\n"); }},
      {"no form variable",
       [](std::string s) { return Replaced(s, "  Form1: TForm1;\n", "  Count: Integer;\n"); },
       [](JobFields&) {},
       [](std::string s) {
         // A section that never held the form variable is left alone, even though it has just one
         // declaration.
         return Replaced(s, "  end;\n\n\n", "  end;\n\nvar\n  Count: Integer;\n\n");
       }},
      {"a var line in capitals goes with the form variable",
       [](std::string s) { return Replaced(s, "var\n", "VAR\n"); }, [](JobFields&) {}, keep},
      {"no control: no ControlStyle and Parent lines", keep,
       [](JobFields& job) { job.IsControl = false; },
       [](std::string s) {
         return Replaced(
             s,
             "  ControlStyle := ControlStyle - [csSetCaption];\n  Parent := TWinControl(AOwner);\n",
             "");
       }},
      {"no create and destroy handlers",
       [&](std::string s) {
         // Both the declarations in the class and the bodies have to go. Otherwise the unit would
         // still hold half of a handler and the case would test something else.
         s = Replaced(s,
                      "    procedure FormCreate(Sender: TObject);\n    procedure "
                      "FormDestroy(Sender: TObject);\n",
                      "");
         return Replaced(Replaced(s, kCreate, ""), kDestroy, "");
       },
       [](JobFields&) {},
       [&](std::string s) {
         // Without a destroy handler no destructor is made at all, whereas the constructor is
         // still written, because it loads the resource. It merely lacks the handler's statement.
         s = Replaced(s, "    destructor Destroy; override;\n", "");
         return Replaced(Replaced(s, kDtorBody, ""), "  Button1.Tag := 0;\n", "");
       }},
      {"a handler with a local var section",
       [](std::string s) {
         return Replaced(s, "Create(Sender: TObject);\nbegin\n  Button1.Tag := 0;\n",
                         "Create(Sender: TObject);\nvar\n  I: Integer;\nbegin\n  I := 0;\n  "
                         "Button1.Tag := I;\n");
       },
       [](JobFields&) {},
       [](std::string s) {
         // The handler's body is split: its local declarations go between the constructor's
         // heading and "begin", and its statements follow the lines that the conversion writes
         // itself.
         s = Replaced(s, "(AOwner: TComponent);\nbegin\n",
                      "(AOwner: TComponent);\nvar\n  I: Integer;\nbegin\n");
         return Replaced(s, "  Button1.Tag := 0;\n", "  I := 0;\n  Button1.Tag := I;\n");
       }},
      {"an empty create handler",
       [&](std::string s) { return Replaced(s, "  Button1.Tag := 0;\nend;", "end;"); },
       [](JobFields&) {}, [](std::string s) { return Replaced(s, "  Button1.Tag := 0;\n", ""); }},
      {"blanks and tabs on the line after a handler's end; go with it",
       [](std::string s) { return Replaced(s, "-1;\nend;\n\n", "-1;\nend;\n \t \n"); },
       [](JobFields&) {}, keep},
      {"a heading right after a handler's end; stays",
       [](std::string s) { return Replaced(s, "-1;\nend;\n\n", "-1;\nend;\n"); }, [](JobFields&) {},
       keep},
      {"an existing constructor and destructor give way",
       [&](std::string s) {
         // The form class's own constructor and destructor are removed from the class and from the
         // implementation, and new ones are written. The expected unit is the plain example, so
         // the statement "Caption := 'x'" of the old constructor does not survive.
         s = Replaced(
             s, "    { Public declarations }\n",
             "    { Public declarations }\n    constructor Create(AOwner: TComponent); override;\n"
             "    destructor Destroy; override;\n");
         return Replaced(
             s, kCreate,
             "constructor TForm1.Create(AOwner: TComponent);\nbegin\n  inherited Create(AOwner);\n"
             "  Caption := 'x';\nend;\n\n" +
                 kCreate + "destructor TForm1.Destroy;\nbegin\n  inherited Destroy;\nend;\n\n");
       },
       [](JobFields&) {}, keep},
      {"a published section takes the declarations above it",
       [](std::string s) {
         return Replaced(s, "    { Public declarations }\n  end;",
                         "    { Public declarations }\n  published\n    property Tag;\n  end;");
       },
       [](JobFields&) {},
       [](std::string s) {
         // The new declarations close the public section, which ends where the next visibility
         // word begins, so they stand directly above "published".
         return Replaced(s, "override;\n  end;",
                         "override;\n  published\n    property Tag;\n  end;");
       }},
      {"a published section of a later class is not the form class's",
       [](std::string s) {
         // Visibility words are noted only while the form class's body is read. TOther's
         // "published" must not decide where the declarations go.
         return Replaced(
             s, "\nimplementation",
             "\ntype\n  TOther = class(TObject)\n  published\n  end;\n\nimplementation");
       },
       [](JobFields&) {},
       [](std::string s) {
         return Replaced(s, "\nprocedure Register;",
                         "\ntype\n  TOther = class(TObject)\n  published\n  end;\n\nprocedure "
                         "Register;");
       }},
      {"an existing Register goes also without a palette page",
       [](std::string s) {
         // The unit already has both halves of Register, one in the interface and one in the
         // implementation. With the palette page empty both are removed and none is written in
         // their place.
         s = Replaced(s, "\nimplementation", "\nprocedure Register;\n\nimplementation");
         return Replaced(
             s, "\nend.",
             "\nprocedure Register;\nbegin\n  RegisterComponents('Old',[TForm1]);\nend;\n\nend.");
       },
       [](JobFields& job) { job.PaletteTab.clear(); },
       [](std::string s) {
         // The declaration goes by itself, its blank line stays.
         s = Replaced(s, "procedure Register;\n", "");
         // The first replacement has already taken the interface's declaration, so this one deals
         // with the routine in the implementation, with the blank line after it.
         return Replaced(
             s, "procedure Register;\nbegin\n  RegisterComponents('Samples',[TPanel1]);\nend;\n\n",
             "");
       }},
      {"qualifiers twice on a line and in other letter case",
       [](std::string s) {
         s = Replaced(s, "procedure TForm1.Button1Click", "procedure tFORM1.Button1Click");
         return Replaced(s, "  Button1.Tag := Button1.Tag + 1;",
                         "  X := TForm1.A + TFORM1.B + (TForm1.C) + xTForm1.D;");
       },
       [](JobFields&) {},
       [](std::string s) {
         // The two names that follow a blank are replaced whatever their letter case, and come out
         // spelled like the component class. The one after "(" stays, and so does xTForm1, where
         // the name is only the tail of a longer identifier.
         return Replaced(s, "  Button1.Tag := Button1.Tag + 1;",
                         "  X := TPanel1.A + TPanel1.B + (TForm1.C) + xTForm1.D;");
       }},
      {"an apostrophe in the palette page is doubled", keep,
       [](JobFields& job) { job.PaletteTab = "Editor's Tools"; },
       [](std::string s) { return Replaced(s, "('Samples',", "('Editor''s Tools',"); }},
      {"the component class equal to the form class",
       [](std::string s) { return ReplacedAll(s, "TForm1", "TPanel1"); },
       [](JobFields& job) { job.FormClass = "TPanel1"; }, keep},
  };
  // The cases edit job_ in place, so it is put back before each of them. Without this, IsControl =
  // false or an emptied palette page would carry over into the cases below.
  const JobFields example_job = job_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    job_ = example_job;
    c.job(job_);
    EXPECT_EQ(Convert(c.source(ExampleUnit())), c.expected(ExampleComponentUnit()));
  }
}

TEST_F(UnitRewriterTest, SummaryNamesThePalettePageOnlyWhenThereIsOne) {
  // The summary shows the apostrophe once. It is doubled only inside the Pascal string literal,
  // which the case with the same page name in EdgeCasesOfTheFormUnit covers.
  job_.PaletteTab = "Editor's Tools";
  Convert(ExampleUnit());
  EXPECT_EQ(summary_, Summary("\nPalette: Editor's Tools"));
  job_.PaletteTab.clear();
  // The second conversion writes over the target of the first, and Convert replaces summary_, so
  // no box text of the first run remains.
  Convert(ExampleUnit());
  EXPECT_EQ(summary_, Summary(""));
}

TEST_F(UnitRewriterTest, LongNamesAreNeverCut) {
  // "T" and 300 letters make a class name of 301 characters, longer than the 255 that a Pascal
  // short string or a one-byte length could hold.
  std::string long_class = "T" + std::string(300, 'P');
  job_.ComponentClass = long_class;
  // This no longer equals Panel1, the field in the example's form class. The field is dropped only
  // when its name is the component's, so it now stays and has to be added to the expected text.
  job_.ComponentName = long_class.substr(1);
  job_.PaletteTab = std::string(255, 'S');
  std::string expected = ReplacedAll(ExampleComponentUnit(), "TPanel1", long_class);
  // The field that the class would drop is named after the long component.
  expected = Replaced(expected, "(TPanel)\n", "(TPanel)\n    Panel1: TPanel;\n");
  // Only the resource's name is cut, to the 63 characters a form file's
  // names hold: the constructor must load the resource that was written.
  expected = Replaced(expected, "ReadComponentRes('" + long_class,
                      "ReadComponentRes('" + long_class.substr(0, 63));
  // The palette page is put in last, on the finished expectation. The cut resource name before it
  // is "T" followed by 62 letters.
  EXPECT_EQ(Convert(ExampleUnit()), ReplacedAll(expected, "Samples", job_.PaletteTab));
  EXPECT_EQ(summary_, Summary("\nPalette: " + job_.PaletteTab));
}

// The rewriting tells the name of the form variable it deleted, as the unit
// declares it, so that a class named like it can be refused.
TEST_F(UnitRewriterTest, ReportsTheFormVariableItDeleted) {
  // The variable is recognised by its type, the form class, and not by its name: MAINFORM has
  // nothing in common with TForm1. The name comes back in the declaration's own letter case and
  // without the blank before the colon.
  struct Case {
    std::string declaration;  // in place of the example's
    std::string form_variable;
  } cases[] = {
      {"  Form1: TForm1;\n", "Form1"},
      {"  MAINFORM : TForm1;\n", "MAINFORM"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration);
    LineList lines;
    // An empty declaration leaves the example's "var" line with nothing under it, and the reported
    // name must then be empty.
    lines.SetText(Replaced(ExampleUnit(), "  Form1: TForm1;\n", c.declaration));
    // Calls the rewriting step directly, since ConvertUnit returns nothing that would tell the
    // name.
    EXPECT_EQ(RewriteFormUnit(lines, job_).form_variable, c.form_variable);
  }
}

// Units as people write them: each case edits the worked example's layout
// and states how the component unit differs from the worked example's.
TEST_F(UnitRewriterTest, LayoutsAsPeopleWriteThem) {
  using Edit = std::function<std::string(std::string)>;
  auto keep = [](std::string text) { return text; };
  // The two sections exactly as the example's form class has them. In the result kDeclarations
  // follows right after, which is why the expected edits below search for the two joined.
  const std::string kSections =
      "  private\n    { Private declarations }\n  public\n    { Public declarations }\n";
  const std::string kOther =
      "  TOther = class(TObject)\n  private\n    FX: Integer;\n  public\n    procedure Run;\n"
      "  end;\n\n";
  const std::string kCreateBody = "begin\n  Button1.Tag := 0;\nend;\n";
  // A class without a public section gets one for the new declarations.
  const std::string kPublic = "  public\n    { Public declarations }\n";
  const std::string kPublished = "  published\n    property Tag;\n";
  const std::string kPrivate = "  private\n    FCount: Integer;\n";
  const std::string kDeclarations =
      "    constructor Create(AOwner: TComponent); override;\n    destructor Destroy; override;\n";
  // The section that the conversion adds by itself: the bare keyword and the declarations, without
  // the comment line that the example's own public section carries.
  const std::string kAdded = "  public\n" + kDeclarations;
  struct Case {
    const char* name;
    Edit source;
    Edit expected;
  } cases[] = {
      {"sections indented by six and three blanks",
       [](std::string s) {
         // Sections are found by their words, so neither the indentation nor the capital in
         // "Public" matters. The result must keep both lines as they were written.
         return Replaced(Replaced(s, "  private\n", "      private\n"), "  public\n",
                         "   Public\n");
       },
       [](std::string s) {
         return Replaced(Replaced(s, "  private\n", "      private\n"), "  public\n",
                         "   Public\n");
       }},
      {"a strict private section",
       [](std::string s) { return Replaced(s, "  private\n", "  strict private\n"); },
       [](std::string s) { return Replaced(s, "  private\n", "  strict private\n"); }},
      {"no private and no public section: one public section is added",
       [&](std::string s) { return Replaced(s, kSections, ""); },
       [&](std::string s) { return Replaced(s, kSections, "  public\n"); }},
      {"private and published, no public: public goes above published",
       [&](std::string s) { return Replaced(s, kPublic, kPublished); },
       [&](std::string s) { return Replaced(s, kPublic + kDeclarations, kAdded + kPublished); }},
      {"published alone: public goes above it",
       [&](std::string s) { return Replaced(s, kSections, kPublished); },
       [&](std::string s) { return Replaced(s, kSections + kDeclarations, kAdded + kPublished); }},
      {"published before private: public goes above published",
       [&](std::string s) { return Replaced(s, kSections, kPublished + kPrivate); },
       [&](std::string s) {
         // The added section goes in front of the first "published", although a private section
         // follows further down. Placed after FCount, it would stand below both.
         return Replaced(s, kSections + kDeclarations, kAdded + kPublished + kPrivate);
       }},
      {"no form variable, and an earlier class with sections of its own",
       [&](std::string s) {
         // The var section is removed whole, so the result matches the example's at that place.
         // TOther brings a private and a public section above the form class, and the new
         // declarations must not land there.
         return Replaced(Replaced(s, "var\n  Form1: TForm1;\n", ""),
                         "  TForm1 =", kOther + "  TForm1 =");
       },
       [&](std::string s) { return Replaced(s, "  TPanel1 =", kOther + "  TPanel1 ="); }},
      {"more variables after a blank line below the form variable",
       [](std::string s) {
         return Replaced(s, "  Form1: TForm1;\n", "  Form1: TForm1;\n\n  N: Byte;\n");
       },
       [](std::string s) {
         // A blank line does not end a var section: N is its second declaration and keeps the
         // "var". Only the form variable's line goes, so the blank line now follows the keyword
         // directly.
         return Replaced(s, "  end;\n\n\n", "  end;\n\nvar\n\n  N: Byte;\n\n");
       }},
      {"keywords in other letter case",
       [](std::string s) {
         // Only the first element spells out std::pair: the list's element type is deduced from
         // it, and the braced ones after it are converted to that type.
         for (auto [from, to] : {std::pair{"unit Unit1;", "UNIT Unit1;"},
                                 {"\ninterface\n", "\nINTERFACE\n"},
                                 {"= class(TForm)", "= CLASS (tform)"},
                                 {"  private\n", "  PRIVATE\n"},
                                 {"\nvar\n", "\nVar\n"},
                                 {"implementation\n", "Implementation\n"},
                                 {"{$R *.DFM}", "{$r  *.dfm }"},
                                 {"procedure TForm1.FormCreate", "PROCEDURE TForm1.FORMCREATE"},
                                 {"0;\nend;\n", "0;\nEND;\n"},
                                 {"\nend.", "\nEND."}}) {
           s = Replaced(s, from, to);
         }
         return s;
       },
       [](std::string s) {
         // Only these four keep the spelling of the source, as their lines are not rewritten. The
         // heading, the class line and the directive are written anew, and the var section and the
         // handler's own heading and end disappear.
         for (auto [from, to] : {std::pair{"\ninterface\n", "\nINTERFACE\n"},
                                 {"  private\n", "  PRIVATE\n"},
                                 {"implementation\n", "Implementation\n"},
                                 {"\nend.", "\nEND."}}) {
           s = Replaced(s, from, to);
         }
         return s;
       }},
      {"handlers declared with other spacing and over two lines",
       [](std::string s) {
         // A handler is recognised by its tokens: "(", a name, ":", TObject and ")". Blanks and a
         // line break between them do not count, so the declarations are still found and removed.
         s = Replaced(s,
                      "FormCreate(Sender: TObject);\n    procedure FormDestroy(Sender: TObject);",
                      "FormCreate( Sender : TObject );\n    procedure FormDestroy(\n      Sender: "
                      "TObject);");
         return Replaced(s, "TForm1.FormCreate(Sender: TObject)",
                         "TForm1.FormCreate (Sender:TObject)");
       },
       keep},
      {"a handler on one line",
       [&](std::string s) {
         // The statement has to be taken from between "begin" and "end;" on a single line, and
         // still comes out on a line of its own with the usual two blanks.
         return Replaced(s, "(Sender: TObject);\n" + kCreateBody,
                         "(Sender: TObject); begin Button1.Tag := 0; end;\n");
       },
       keep},
      {"a handler whose end; has a comment after it",
       [](std::string s) { return Replaced(s, "0;\nend;\n", "0;\nend; { FormCreate }\n"); }, keep},
      {"bodies closed by an indented end;",
       [](std::string s) {
         return Replaced(Replaced(s, "0;\nend;\n", "0;\n     end;\n"), "+ 1;\nend;\n",
                         "+ 1;\n     end;\n");
       },
       [](std::string s) { return Replaced(s, "+ 1;\nend;\n", "+ 1;\n     end;\n"); }},
      {"a nested routine, and case and try blocks with end; at the start of a line",
       [&](std::string s) {
         // Blocks are closed by counting, not by an "end;" in the first column. In the handler's
         // own block "begin", "case" and "try" bring the depth to 1, 2 and, after the first end, 2
         // again; only the third end takes it to 0. Reset is read before that, as a nested
         // routine.
         return Replaced(s, kCreateBody,
                         "  procedure Reset;\n  begin\n    Button1.Tag := 0;\n  end;\nbegin\n"
                         "case Button1.Tag of\n  1: Reset;\nend;\ntry\n  Reset;\nfinally\n"
                         "  Reset;\nend;\nend;\n");
       },
       [](std::string s) {
         s = Replaced(s, "(AOwner: TComponent);\nbegin\n",
                      "(AOwner: TComponent);\n  procedure Reset;\n  begin\n    Button1.Tag := 0;\n"
                      "  end;\nbegin\n");
         return Replaced(s, "  Button1.Tag := 0;\nend;\n",
                         "case Button1.Tag of\n  1: Reset;\nend;\ntry\n  Reset;\nfinally\n"
                         "  Reset;\nend;\nend;\n");
       }},
      {"a local var section and begin indented below the heading",
       [&](std::string s) {
         // The var line moves with its three blanks, while the constructor's "begin" is written in
         // the first column. The statements are not indented anew either.
         return Replaced(s, "Create(Sender: TObject);\n" + kCreateBody,
                         "Create(Sender: TObject);\n   var I: Integer;\n    begin\nI := 0;\n"
                         "Button1.Tag := I;\nend;\n");
       },
       [](std::string s) {
         s = Replaced(s, "(AOwner: TComponent);\nbegin\n",
                      "(AOwner: TComponent);\n   var I: Integer;\nbegin\n");
         return Replaced(s, "  Button1.Tag := 0;\n", "I := 0;\nButton1.Tag := I;\n");
       }},
      {"only the first branch of a conditional is counted",
       [&](std::string s) {
         // The depth goes 1 at "begin", 2 at the first "case", 1 and 0 at the two ends. Counting
         // the "case" after {$ELSE} as well would give three openings for two ends, and the
         // handler would seem never to be closed.
         return Replaced(s, kCreateBody,
                         "begin\n{$IFDEF WIN32}\n  case Tag of\n{$ELSE}\n  case Tag + 1 of\n"
                         "{$ENDIF}\n  1: Tag := 0;\n  end;\nend;\n");
       },
       [](std::string s) {
         // Passing over a branch concerns only the counting. The text of both branches moves into
         // the constructor, directives included.
         return Replaced(s, "  Button1.Tag := 0;\n",
                         "{$IFDEF WIN32}\n  case Tag of\n{$ELSE}\n  case Tag + 1 of\n"
                         "{$ENDIF}\n  1: Tag := 0;\n  end;\n");
       }},
      {"the resource directives of both branches for two compilers",
       [](std::string s) {
         return Replaced(s, "{$R *.DFM}\n",
                         "{$IFDEF FPC}\n{$R *.lfm}\n{$ELSE}\n{$R *.DFM}\n{$ENDIF}\n");
       },
       [](std::string s) {
         // The form's resource directives are noted in passed-over branches too, so the one after
         // {$ELSE} is rewritten as well, and *.lfm becomes *.RES just like *.DFM.
         return Replaced(s, "{$R *.RES}\n",
                         "{$IFDEF FPC}\n{$R *.RES}\n{$ELSE}\n{$R *.RES}\n{$ENDIF}\n");
       }},
      {"a routine of machine code in front of the handlers",
       [](std::string s) {
         // The inline(...) code is the routine's whole body. If a "begin" were awaited, the
         // methods below would be read as routines nested in this one and the handlers would not
         // be found.
         return Replaced(s, "{$R *.DFM}\n", "{$R *.DFM}\n\nfunction Result: Word; inline($90);\n");
       },
       [](std::string s) {
         return Replaced(s, "{$R *.RES}\n", "{$R *.RES}\n\nfunction Result: Word; inline($90);\n");
       }},
      {"a heading without its ; in front of a directive and a routine",
       [](std::string s) {
         // The heading ends in front of "procedure", a reserved word, so its replacement takes in
         // neither the directive nor the routine. The new heading brings the missing ";".
         return Replaced(s, "unit Unit1;\n", "unit Unit1\n{$R *.DFM}\nprocedure X;\n");
       },
       [](std::string s) {
         return Replaced(s, "unit panelx;\n", "unit panelx;\n{$R *.RES}\nprocedure X;\n");
       }},
      {"a directive inside the heading",
       [](std::string s) { return Replaced(s, "unit Unit1;", "unit Unit1{$R *.DFM}X;"); },
       [](std::string s) { return s; }},
      {"the unit's own begin ... end. block",
       [](std::string s) { return Replaced(s, "\nend.", "\nbegin\n  Randomize;\nend."); },
       [](std::string s) { return Replaced(s, "\nend.", "\nbegin\n  Randomize;\nend."); }},
      {"an initialization section",
       [](std::string s) { return Replaced(s, "\nend.", "\ninitialization\n  Randomize;\nend."); },
       [](std::string s) { return Replaced(s, "\nend.", "\ninitialization\n  Randomize;\nend."); }},
      {"a method's end; right above end.",
       [](std::string s) { return Replaced(s, "+ 1;\nend;\n\nend.", "+ 1;\nend;\nend."); },
       [](std::string s) {
         // With no blank line above "end.", exactly one is missing from the result, the one in
         // front of Register. The new methods keep the blank lines between them.
         return Replaced(s, "end;\n\nprocedure Register;\nbegin",
                         "end;\nprocedure Register;\nbegin");
       }},
  };
  // These cases leave job_ alone, so unlike in EdgeCasesOfTheFormUnit nothing has to be restored
  // between them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(c.source(ExampleUnit())), c.expected(ExampleComponentUnit()));
  }
}

TEST_F(UnitRewriterTest, EveryLineIndented) {
  std::string source;
  // Copies line by line, LF included. This needs a text that ends in LF: on a last line without
  // one, find gives npos, end + 1 wraps to 0 and the loop would start over.
  for (size_t at = 0, end; at < ExampleUnit().size(); at = end + 1) {
    end = ExampleUnit().find('\n', at);
    // Empty lines get no blanks, so they remain truly empty in the source.
    if (end != at) source.append("    ");
    source.append(ExampleUnit(), at, end + 1 - at);
  }
  // Shows which lines are written anew and which are kept. Kept lines have the four extra blanks,
  // also the statements moved out of the handlers; the unit heading, the class line, the new
  // declarations and methods, the directive and Register have the columns that the conversion
  // gives them.
  EXPECT_EQ(Convert(source), R"(unit panelx;

    interface

    uses
      SysUtils, Classes, Controls, Forms, ExtCtrls, StdCtrls;

    type
  TPanel1 = class(TPanel)
        Button1: TButton;
        procedure Button1Click(Sender: TObject);
      private
        { Private declarations }
      public
        { Public declarations }
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
      end;


procedure Register;

    implementation

{$R *.RES}

    procedure TPanel1.Button1Click(Sender: TObject);
    begin
      Button1.Tag := Button1.Tag + 1;
    end;

destructor TPanel1.Destroy;
begin
      Button1.Tag := -1;
  inherited Destroy;
end;

constructor TPanel1.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  ControlStyle := ControlStyle - [csSetCaption];
  Parent := TWinControl(AOwner);
  ReadComponentRes('TPanel1',self);
      Button1.Tag := 0;
end;

procedure Register;
begin
  RegisterComponents('Samples',[TPanel1]);
end;

    end.
)");
}

// What the unit lacks stops the run with the report of the line the run
// needs; the component's resource is deleted and no unit is written.
TEST_F(UnitRewriterTest, MissingPlacesAreReported) {
  // A form class of 300 characters: the key that names its constructor's
  // implementation is shown whole.
  const std::string long_class(300, 'F');
  // The key is the text that the report quotes, in capitals. The last two members have defaults,
  // so most cases give only a key and a source.
  const struct {
    std::string key;
    std::string source;
    std::string form_class = "TForm1";
    bool resource_written = true;
  } cases[] = {
      {"UNIT ", Replaced(ExampleUnit(), "unit Unit1;", "{ unit Unit1; }")},
      // A resource that is not there is no error of the report.
      {"UNIT ", Replaced(ExampleUnit(), "unit Unit1;", "{ unit Unit1; }"), "TForm1", false},
      {"END.", Replaced(ExampleUnit(), "\nend.", "\n")},
      // The destroy handler's block runs into the next method and the unit's end.
      {"FORMDESTROY(SENDER: TOBJECT)",
       Replaced(Replaced(ExampleUnit(), "-1;\nend;\n", "-1;\n"), "+ 1;\nend;\n", "+ 1;\n")},
      // The form class is never closed.
      {"  END;",
       "unit Unit1;\ninterface\ntype\n  TForm1 = class(TForm)\n  private\nvar\n"
       "implementation\n{$R *.DFM}\nend.\n  public"},
      {long_class + ".CREATE(",
       Replaced(ReplacedAll(ExampleUnit(), "TForm1", long_class), "    { Public declarations }\n",
                "    constructor Create(AOwner: TComponent); override;\n"),
       long_class},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    job_.FormClass = c.form_class;
    WriteFile(job_.SourceUnit, c.source);
    // Takes away the resource that the fixture's constructor wrote, so that resource_written alone
    // decides whether there is one. Removing a file that is not there is no error here.
    std::filesystem::remove(dir_.File("panelx.res"));
    if (c.resource_written) WriteFile(dir_.File("panelx.res"), "resource");
    ::testing::internal::CaptureStderr();
    // EXPECT_THROW catches other exceptions too and lets the test go on, so the capture is ended
    // below in either case.
    EXPECT_THROW(ConvertUnit(job_), EAbort);
    // The whole of stderr is compared, so a second report or a different key would fail. Errors go
    // to stderr, whereas the closing summary is read from stdout.
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "Navro V2.02: Error\nLine \"" + c.key + "\" not found in " + job_.SourceUnit + ".\n[OK]\n");
    // No conversion in this test succeeds, so a target found here could only come from a run that
    // wrote it before giving up.
    EXPECT_FALSE(PathExists(job_.TargetUnit));
    EXPECT_FALSE(PathExists(dir_.File("panelx.res")));
  }
}

}  // namespace
}  // namespace navro
