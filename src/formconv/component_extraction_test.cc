/*
 * Runs the edit on form text given as lines, and the whole conversion on form files in a scratch
 * folder, and compares the lines, job fields, resource bytes, messages and exceptions with what
 * each case expects. The edit tests pass a line list through ExtractComponent, which changes it in
 * place, then read back the list and the job. The ConvertForm tests share a fixture whose job
 * names unit1.pas as source and comp.pas as target, so a test puts its form in unit1.dfm before
 * the call and looks for the result in comp.res. The job carries settings in and results out, so
 * several tests preset a field to show that the run overwrites it.
 */
#include "formconv/component_extraction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/line_list.h"
#include "formconv/form_text.h"
#include "formconv/form_text_test_util.h"
#include "formconv/test_form_builder.h"
#include "platform/exceptions.h"
#include "platform/memory_stream.h"
#include "testing/resource_files.h"
#include "testing/test_util.h"

namespace navro {
namespace {

using Lines = std::vector<std::string>;
using testing::FormBuilder;

using testing::LinesOf;
using testing::ListOf;

// Runs the edit on `text` and returns the edited lines.
Lines Extract(const Lines& text, JobFields& job) {
  LineList list = ListOf(text);
  // The edit works on the list itself, so the result is read from the same list afterwards; an
  // exception passes on to the test before anything is returned.
  ExtractComponent(list, job);
  return LinesOf(list);
}

// A form whose first component, Comp1: TThing, holds `own` (property lines at
// four blanks and their continuation lines) and no components.
Lines FormWithFirstComponent(const Lines& own) {
  // The form has a property line of its own before the component, so the edit must drop two lines
  // before it reaches the new root.
  Lines text = {"object Form1: TForm1", "  Caption = 'Form1'", "  object Comp1: TThing"};
  text.insert(text.end(), own.begin(), own.end());
  // The first of these lines closes Comp1 and the second the form; with an empty `own` the
  // component is just its header and its end.
  text.insert(text.end(), {"  end", "end"});
  return text;
}

TEST(ExtractComponentTest, WorkedExample) {
  const Lines text = {
      "object Form1: TForm1",          // 0
      "  Left = 200",                  // 1
      "  Caption = 'Form1'",           // 2
      "  object Panel1: TPanel",       // 3
      "    Left = 8",                  // 4
      "    Top = 8",                   // 5
      "    Width = 185",               // 6
      "    Height = 41",               // 7
      "    Font.Color = clRed",        // 8
      "    Font.Height = -11",         // 9
      "    Font.Name = 'Arial'",       // 10
      "    ParentFont = False",        // 11
      "    TabOrder = 0",              // 12
      "    object Button1: TButton",   // 13
      "      Left = 8",                // 14
      "    end",                       // 15
      "  end",                         // 16
      "  object Edit1: TEdit",         // 17
      "    Top = 56",                  // 18
      "  end",                         // 19
      "end",                           // 20
  };
  JobFields job;
  Lines edited = Extract(text, job);
  EXPECT_EQ(edited, (Lines{"  object Panel1: TPanel1", text[6], text[7], text[9], text[12],
                           text[13], text[14], text[15], text[17], text[18], text[19],
                           text[16]}));
  EXPECT_EQ(job.FormClass, "TForm1");
  EXPECT_EQ(job.AncestorClass, "TPanel");
  // The new class is a T before the component's name, Panel1, while its former class TPanel
  // becomes the ancestor.
  EXPECT_EQ(job.ComponentClass, "TPanel1");
  EXPECT_TRUE(job.IsControl);
}

// Only the first component's own property lines are looked at, and only
// their names decide.
TEST(ExtractComponentTest, FilterTestsPropertyNamesOnly) {
  struct Row {
    const char* name;
    Lines own;
    Lines kept;
    bool is_control;
  };
  // Names match by part and in their exact letter case. MarginLeft and ButtonTop go because they
  // end in Left and Top, and TitleFont.Color because it holds "Font."; Stop stays, since its "top"
  // has a small t. The blank before the equals sign counts too, so "Left=8" stays. A name ending
  // in Height is kept even behind "Font." and makes the component a control, which Width alone
  // does not.
  const Row rows[] = {
      {"position and font lines go",
       {"    Left = 8", "    Top = 9", "    MarginLeft = 2", "    ParentFont = False",
        "    Font.Style = [fsBold]", "    TitleFont.Color = clRed", "    Width = 5"},
       {"    Width = 5"},
       false},
      {"height names stay and make a control",
       {"    Height = 41", "    ItemHeight = 16", "    ClientHeight = 120",
        "    TitleFont.Height = -11", "    Font.Height = -11"},
       {"    Height = 41", "    ItemHeight = 16", "    ClientHeight = 120",
        "    TitleFont.Height = -11", "    Font.Height = -11"},
       true},
      {"values that look like keys stay",
       {"    Caption = 'Top = 1'", "    Hint = 'Left = 3'", "    Text = 'Font.Name'",
        "    Tag = 'Height = 2'"},
       {"    Caption = 'Top = 1'", "    Hint = 'Left = 3'", "    Text = 'Font.Name'",
        "    Tag = 'Height = 2'"},
       false},
      {"list items are never examined",
       {"    Items.Strings = (", "      'Top = 1'", "      'Left = 2'", "      'Height = 3'",
        "      'Font.')"},
       {"    Items.Strings = (", "      'Top = 1'", "      'Left = 2'", "      'Height = 3'",
        "      'Font.')"},
       false},
      {"a dropped property takes its continuation lines along",
       {"    Font.Names = (", "      'Arial'", "      'Courier')", "    Width = 5",
        "    ButtonTop = {", "      00112233", "      4455}", "    Tag = 1"},
       {"    Width = 5", "    Tag = 1"},
       false},
      {"keys spelled otherwise match nothing",
       {"    Left=8", "    height = 5", "    Stop = 1", "    Fonts = 2"},
       {"    Left=8", "    height = 5", "    Stop = 1", "    Fonts = 2"},
       false},
      {"a component without a size loses every line", {"    Left = 16", "    Top = 24"}, {},
       false},
      {"a component without lines", {}, {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    JobFields job;
    job.IsControl = !row.is_control;  // the edit sets the flag either way
    // Every row shares this header, with TComp1 made from the name Comp1 in place of TThing; the
    // form's header, caption and closing line must be gone.
    Lines expected = {"  object Comp1: TComp1"};
    expected.insert(expected.end(), row.kept.begin(), row.kept.end());
    expected.push_back("  end");
    EXPECT_EQ(Extract(FormWithFirstComponent(row.own), job), expected);
    EXPECT_EQ(job.IsControl, row.is_control);
  }
}

// With nothing after it on the form, Timer1 keeps its closing line right behind its property, and
// without a height line it is no control.
TEST(ExtractComponentTest, SingleComponentStaysInPlace) {
  JobFields job;
  Lines edited = Extract({"object Form1: TForm1", "  object Timer1: TTimer", "    Interval = 5",
                          "  end", "end"},
                         job);
  EXPECT_EQ(edited, (Lines{"  object Timer1: TTimer1", "    Interval = 5", "  end"}));
  EXPECT_EQ(job.ComponentClass, "TTimer1");
  EXPECT_EQ(job.AncestorClass, "TTimer");
  EXPECT_FALSE(job.IsControl);
}

TEST(ExtractComponentTest, LaterComponentsAndInnerOnesKeepEveryLine) {
  JobFields job;
  Lines edited = Extract(
      {"object Form1: TForm1", "  object A: TPanel", "    Left = 1", "    object B: TLabel",
       "      Left = 2", "      Font.Color = clRed", "    end", "  end", "  object C: TEdit",
       "    Top = 3", "    ParentFont = False", "  end", "end"},
      job);
  // A loses its own Left, but B inside it and C after it keep their position and font lines. Of
  // the last two closing lines, the first is C's and the second is A's, moved to the end.
  EXPECT_EQ(edited, (Lines{"  object A: TA", "    object B: TLabel", "      Left = 2",
                           "      Font.Color = clRed", "    end", "  object C: TEdit",
                           "    Top = 3", "    ParentFont = False", "  end", "  end"}));
}

TEST(ExtractComponentTest, FormWithoutAName) {
  JobFields job;
  // The form's header without a name: the class is taken from the 2nd character.
  Lines edited = Extract({"object TForm1", "  object Timer1: TTimer", "  end", "end"}, job);
  EXPECT_EQ(job.FormClass, "bject TForm1");
  // A form without a name does not stop the edit, unlike a first component without one.
  EXPECT_EQ(edited, (Lines{"  object Timer1: TTimer1", "  end"}));
}

// The class comes from the first component's name unless one is given; each
// class that cannot be declared stops the run with its message.
TEST(ExtractComponentTest, TheComponentClassIsNamedOrTheRunStops) {
  // A given class is taken as it stands, so Panel needs no leading T, but it does not make up for
  // a missing component name. Clashes are found whatever the letter case: a component called panel
  // would become Tpanel, which equals TPanel, and the given names tpanel and PANEL1 clash with the
  // ancestor class and the component's name. A position such as [1] takes no part in the
  // comparison.
  struct Row {
    std::string header;       // of the first component
    std::string given_class;  // as with --class
    std::string outcome;      // the class, or the message of the stop
  } rows[] = {
      {"  object Panel1: TPanel", "", "TPanel1"},
      {"  object Panel1: TPanel", "TAddressPanel", "TAddressPanel"},
      {"  object Panel1: TPanel", "Panel", "Panel"},
      {"  object TLabel", "", "The form's first component has no name."},
      {"  object TLabel [2]", "TMyLabel", "The form's first component has no name."},
      {"  object Bevel: TBevel", "",
       "Component Bevel would become the class TBevel it comes from; rename it in the form "
       "first, or name the class with --class."},
      {"  object panel: TPanel [1]", "",
       "Component panel would become the class TPanel it comes from; rename it in the form "
       "first, or name the class with --class."},
      {"  object Bevel: TBevel", "TMyBevel", "TMyBevel"},
      {"  object Panel1: TPanel", "tpanel",
       "Class tpanel given with --class is the class of component Panel1; choose another."},
      {"  object Panel1: TPanel", "PANEL1",
       "Class PANEL1 given with --class is also the name of Panel1 in the unit; choose another."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.header + " " + row.given_class);
    JobFields job;
    // An empty given class leaves the edit to build the class from the component's name.
    job.GivenClass = row.given_class;
    LineList list = ListOf({"object Form1: TForm1", row.header, "    Width = 5", "  end", "end"});
    ::testing::internal::CaptureStderr();
    // Both branches end the capture, because googletest allows one stderr capture at a time and
    // the next row starts another. A row that should stop but does not fails on the class
    // comparison, since its outcome is a message.
    try {
      ExtractComponent(list, job);
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
      EXPECT_EQ(job.ComponentClass, row.outcome);
      // The colon of "  object Panel1: TPanel" is at index 15, so 17 characters are kept, up to
      // and including the blank after it, and the new class follows. The rows without a colon are
      // expected to stop before this point.
      EXPECT_EQ(list.Get(0), row.header.substr(0, row.header.find(':') + 2) + row.outcome);
    } catch (const EAbort&) {
      EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                "Navro V2.02: Error\n" + row.outcome + "\n[OK]\n");
    }
  }
}

TEST(ExtractComponentTest, LongLinesStayWhole) {
  // The line comes to 416 characters: 15 before the text, 400 of text and the closing quote. That
  // is more than a one-byte length can count.
  std::string caption = "    Caption = '" + std::string(400, 'x') + "'";
  JobFields job;
  Lines edited = Extract(FormWithFirstComponent({caption}), job);
  // Header, caption and closing line; the count is asserted first because the next check reads
  // index 1.
  ASSERT_EQ(edited.size(), 3u);
  EXPECT_EQ(edited[1], caption);
}

TEST(ExtractComponentTest, FormWithoutComponentReportsAndAborts) {
  JobFields job;
  LineList list = ListOf({"object Form1: TForm1", "  Caption = 'Empty'", "end"});
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(ExtractComponent(list, job), EAbort);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Navro V2.02: Error\nSource form must contain at least one component.\n[OK]\n");
  // The stop comes after the form's lines have been taken out and its class recorded, so a caller
  // that catches EAbort finds an empty list but a filled FormClass.
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(job.FormClass, "TForm1");
}

// Runs the edit on `text`, which must stop it, and returns the message shown.
std::string StoppedMessage(const Lines& text) {
  JobFields job;
  // Without this flag the edit checks just the first component for an ancestor, and the rows whose
  // offending object lies deeper or later would not stop.
  job.LaterFormat = true;
  LineList list = ListOf(text);
  ::testing::internal::CaptureStderr();
  // A missing exception is recorded as a failure without leaving the function, so the capture is
  // still ended and the message still compared.
  EXPECT_THROW(ExtractComponent(list, job), EAbort);
  return ::testing::internal::GetCapturedStderr();
}

TEST(ExtractComponentTest, ObjectsFromAnAncestorOrAFrameStopTheRun) {
  // An inherited form is no reason to stop, so the first row names Panel1 and not Form2. When the
  // first component is a frame, the message names the frame and not the inherited object inside
  // it. An object without a name is named by its class, as with TLabel, and positions in brackets
  // are left out of the message.
  struct Row {
    Lines text;
    std::string name;  // the object the message names
  } rows[] = {
      {{"inherited Form2: TForm2", "  inherited Panel1: TPanel", "  end", "end"}, "Panel1"},
      {{"object Form1: TForm1", "  inline Frame11: TFrame1", "    inherited B: TButton", "    end",
        "  end", "end"},
       "Frame11"},
      {{"object Form1: TForm1", "  inline Frame11: TFrame1 [2]", "  end", "end"}, "Frame11"},
      {{"object Form1: TForm1", "  object Panel1: TPanel", "    Width = 5",
        "    inherited Button1: TButton", "    end", "  end", "end"},
       "Button1"},
      {{"object Form1: TForm1", "  object Panel1: TPanel", "  end", "  inherited Edit1: TEdit [2]",
        "  end", "end"},
       "Edit1"},
      {{"object Form1: TForm1", "  object Panel1: TPanel", "    inherited TLabel [3]", "    end",
        "  end", "end"},
       "TLabel"},
      // Past the end of a frame, objects are looked at again.
      {{"object Form1: TForm1", "  object Panel1: TPanel", "    inline Frame11: TFrame1",
        "      inherited Button1: TButton", "      end", "    end", "    inherited Label1: TLabel",
        "    end", "  end", "end"},
       "Label1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(StoppedMessage(row.text), "Navro V2.02: Error\nComponent " + row.name +
                                            " comes from an ancestor form or a frame.\n[OK]\n");
  }
}

// A frame inside the component, and the frame's own objects, stay as they
// are; the form itself may come from an ancestor.
TEST(ExtractComponentTest, FramesInsideTheComponentKeepTheirKeywords) {
  JobFields job;
  // The flag turns on the check of every object outside a frame, so the two inherited buttons pass
  // here because they lie inside inline objects.
  job.LaterFormat = true;
  Lines edited = Extract(
      {"inherited Form2: TForm2", "  Caption = 'F'", "  object Panel1: TPanel", "    Width = 5",
       "    inline Frame11: TFrame1 [1]", "      Left = 3", "      inherited Button1: TButton",
       "        Caption = 'x'", "      end", "    end", "  end", "  inline Frame12: TFrame1",
       "    inherited Button1: TButton", "    end", "  end", "end"},
      job);
  // Frame12 followed Panel1 on the form and becomes its child with its lines unchanged. Frame11
  // keeps its position [1] and its Left, since the line filter stops at the component's own
  // properties.
  EXPECT_EQ(edited,
            (Lines{"  object Panel1: TPanel1", "    Width = 5", "    inline Frame11: TFrame1 [1]",
                   "      Left = 3", "      inherited Button1: TButton", "        Caption = 'x'",
                   "      end", "    end", "  inline Frame12: TFrame1",
                   "    inherited Button1: TButton", "    end", "  end", "  end"}));
  EXPECT_EQ(job.FormClass, "TForm2");
  EXPECT_EQ(job.AncestorClass, "TPanel");
}

// The position of a first component or a form is no part of its class.
TEST(ExtractComponentTest, PositionsAreNoPartOfTheClasses) {
  JobFields job;
  Lines edited =
      Extract({"object Form1: TForm1 [1]", "  object Label1: TLabel [4]", "  end", "end"}, job);
  // The root's header is written anew with its class, so the [4] is gone from the text as well as
  // from the job's fields.
  EXPECT_EQ(edited, (Lines{"  object Label1: TLabel1", "  end"}));
  EXPECT_EQ(job.FormClass, "TForm1");
  EXPECT_EQ(job.AncestorClass, "TLabel");
  EXPECT_EQ(job.ComponentClass, "TLabel1");
}

TEST(ExtractComponentTest, TextOutsideTheLayoutFailsWithListIndexErrors) {
  // The first text fails when its header is read. The second has no line that ends A's properties,
  // so the search runs off the list. The third does end them, at the inner object, but has no
  // closing line at A's depth to move.
  const Lines cases[] = {
      {},                                                       // no line 0
      {"object F: TF", "  object A: TB", "    Width = 1"},      // no stop line
      {"object F: TF", "  object A: TB", "    object B: TB"},   // no "  end" line
  };
  for (const Lines& text : cases) {
    JobFields job;
    LineList list = ListOf(text);
    // The message is checked as well as the type, so the exception is caught here; a row that
    // throws nothing is recorded as a failure and the loop goes on.
    try {
      ExtractComponent(list, job);
      ADD_FAILURE() << "no error for " << text.size() << " lines";
    } catch (const EListError& e) {
      EXPECT_STREQ(e.what(), "List index out of bounds");
    }
  }
}

TEST(TrimBlanksTest, CutsControlCharactersAndBlanksAtBothEnds) {
  struct Row {
    std::string in, out;
  };
  // The bytes 80 and FF must stay, which needs a comparison of unsigned codes: as signed
  // characters they would be negative and count as below 32. Strings with a zero byte are built
  // with a length or a count, because a plain literal would end there. A tab between other
  // characters is kept.
  const Row rows[] = {
      {"", ""},
      {std::string(" \t\r\n\x01\x1f ", 7) + std::string(1, '\0'), ""},
      {"  object A: TA  ", "object A: TA"},
      {"\x80 x y \xff", "\x80 x y \xff"},
      {std::string("\0a\tb ", 5), "a\tb"},
  };
  for (const Row& row : rows) EXPECT_EQ(TrimBlanks(row.in), row.out) << row.in;
}

// ConvertForm on real files: the form file of unit1 becomes comp's resource.
class ConvertFormTest : public ::testing::Test {
 protected:
  // Only paths are set here and no file is made. FormFile is left alone, so the conversion derives
  // unit1.dfm from the source unit. The target comp.pas doubles as the conversion's scratch file,
  // which is why the tests check that it is gone.
  void SetUp() override {
    job_.SourceUnit = dir_.File("unit1.pas");
    job_.TargetUnit = dir_.File("comp.pas");
  }
  // Wraps a bare form stream in the resource header that a binary form file has; text form files
  // are written directly instead.
  void WriteForm(const std::string& stream) {
    testing::WriteFile(dir_.File("unit1.dfm"), testing::ResourceOf(stream));
  }
  bool Exists(const std::string& name) const { return testing::PathExists(dir_.File(name)); }

  testing::ScopedTempDir dir_;
  // Googletest builds a new fixture object for each test, so settings and results do not carry
  // over between tests.
  JobFields job_;
};

TEST_F(ConvertFormTest, WritesTheFirstComponentAsTheRootOfTheResource) {
  FormBuilder form;
  // The builder follows the order of the stream: an object's properties, EndProperties, its child
  // objects, then EndObject.
  form.Object("TForm1", "Form1").Property("Caption").String("F").EndProperties();
  // A caption of control characters makes a text line of 800 characters.
  const std::string caption(200, '\x01');
  // Left and Font.Color are to be dropped and Height kept, while the list items further on look
  // like position lines but must survive as values.
  form.Object("TPanel", "Panel1").Property("Left").Int(8).Property("Height").Int(41);
  form.Property("Caption").String(caption);
  form.Property("Font.Color").Ident("clRed").Property("Items.Strings").BeginList();
  form.String("Top = 1").String("Left = 2").EndList().EndProperties();
  form.Object("TButton", "Button1").Property("Left").Int(300).EndProperties().EndObject();
  form.EndObject();
  // Edit1 comes after Panel1's EndObject, so here it is a sibling of Panel1.
  form.Object("TEdit", "Edit1").Property("Top").Int(56).EndProperties().EndObject();
  form.EndObject();
  WriteForm(form.Stream());
  // An older file already stands at the scratch path; the conversion must cope with it and still
  // leave nothing there.
  testing::WriteFile(dir_.File("comp.pas"), "older unit");

  ConvertForm(job_);

  // The expected stream is built directly and not through form text, so the comparison covers both
  // text conversions as well as the edit.
  FormBuilder expected;
  expected.Object("TPanel1", "Panel1").Property("Height").Int(41);
  expected.Property("Caption").String(caption);
  expected.Property("Items.Strings").BeginList().String("Top = 1").String("Left = 2").EndList();
  expected.EndProperties();
  expected.Object("TButton", "Button1").Property("Left").Int(300).EndProperties().EndObject();
  // Edit1 is now written before Panel1's EndObject, as its last child and with its Top.
  expected.Object("TEdit", "Edit1").Property("Top").Int(56).EndProperties().EndObject();
  expected.EndObject();
  // The form holds Delphi 1 content and the job asks for nothing else, so the result has the
  // 16-bit layout of a form file and ResourceOf can build both.
  EXPECT_EQ(testing::ReadFile(dir_.File("comp.res")), testing::ResourceOf(expected.Stream()));
  EXPECT_FALSE(Exists("comp.pas"));
  EXPECT_EQ(job_.FormClass, "TForm1");
  EXPECT_EQ(job_.ComponentClass, "TPanel1");
  EXPECT_EQ(job_.AncestorClass, "TPanel");
  EXPECT_TRUE(job_.IsControl);
}

TEST_F(ConvertFormTest, FormWithoutComponentWritesNoResource) {
  FormBuilder form;
  form.Object("TForm1", "Form1").Property("Left").Int(1).EndProperties().EndObject();
  WriteForm(form.Stream());
  // An older resource shows whether the run touches its output: the stop happens in the edit,
  // before the resource is written, so these bytes must survive.
  testing::WriteFile(dir_.File("comp.res"), "older resource");

  EXPECT_THROW(ConvertForm(job_), EAbort);
  EXPECT_FALSE(Exists("comp.pas"));
  EXPECT_EQ(testing::ReadFile(dir_.File("comp.res")), "older resource");
}

// A first component that gives no class stops the run before the resource
// is written; an older resource stays as it was.
TEST_F(ConvertFormTest, UnnamedFirstComponentWritesNoResource) {
  FormBuilder form;
  form.Object("TForm1", "Form1").EndProperties();
  // Built without a name, the timer gets the header "object TTimer" in the form text, which gives
  // the edit nothing to make a class from.
  form.Object("TTimer").EndProperties().EndObject().EndObject();
  WriteForm(form.Stream());
  testing::WriteFile(dir_.File("comp.res"), "older resource");

  ::testing::internal::CaptureStderr();
  EXPECT_THROW(ConvertForm(job_), EAbort);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Navro V2.02: Error\nThe form's first component has no name.\n[OK]\n");
  EXPECT_FALSE(Exists("comp.pas"));
  EXPECT_EQ(testing::ReadFile(dir_.File("comp.res")), "older resource");
}

// A form file that is form text gives the resource its binary form gives, in
// the 32-bit file: Delphi 1 never reads form text, so the form is a later
// version's.
TEST_F(ConvertFormTest, TextFormFileGivesTheResourceOfItsBinaryForm) {
  FormBuilder form;
  form.Object("TForm1", "Form1").Property("Caption").String("F").EndProperties();
  form.Object("TPanel", "Panel1").Property("Left").Int(8).Property("Height").Int(41);
  form.EndProperties().EndObject();
  form.Object("TEdit", "Edit1").Property("Top").Int(56).EndProperties().EndObject();
  form.EndObject();
  WriteForm(form.Stream());
  // This binary form would give a 16-bit file by itself, while a text form file gives a 32-bit
  // one; forcing the format makes the two results comparable byte for byte.
  job_.ForcedFormat = ResourceFormat::k32Bit;
  ConvertForm(job_);
  std::string from_binary = testing::ReadFile(dir_.File("comp.res"));

  MemoryStream binary(testing::ResourceOf(form.Stream())), text;
  ObjectResourceToText(binary, text);
  // The three bytes in front are the UTF-8 byte order mark, which the conversion must accept
  // before the form text.
  testing::WriteFile(dir_.File("unit1.dfm"), "\xEF\xBB\xBF" + text.Bytes());
  // A new job leaves the forced format behind, so the 32-bit result has to follow from the form
  // file being text.
  JobFields again;
  again.SourceUnit = job_.SourceUnit;
  again.TargetUnit = job_.TargetUnit;
  ConvertForm(again);
  EXPECT_EQ(testing::ReadFile(dir_.File("comp.res")), from_binary);
  EXPECT_EQ(again.ComponentClass, "TPanel1");
  EXPECT_FALSE(Exists("comp.pas"));
}

// ConvertForm on form files with what only the 32-bit versions write: these
// need the conversion of such form streams to text as well.
class ConvertLaterFormTest : public ConvertFormTest {};

// A text form file whose first component comes from the ancestor stops the
// run before anything is written; a damaged one fails with its line.
TEST_F(ConvertLaterFormTest, TextFormFileStopsWithoutLeavingFiles) {
  // The inherited form alone would be accepted; it is the inherited Panel1, as first component,
  // that stops the run.
  const std::string dfm =
      "inherited Form2: TForm2\r\n  inherited Panel1: TPanel\r\n  end\r\nend\r\n";
  testing::WriteFile(dir_.File("unit1.dfm"), dfm);
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(ConvertForm(job_), EAbort);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Navro V2.02: Error\nComponent Panel1 comes from an ancestor form or a frame.\n[OK]\n");
  EXPECT_FALSE(Exists("comp.pas"));
  EXPECT_FALSE(Exists("comp.res"));
  // The source form file must come through the stopped run unchanged.
  EXPECT_EQ(testing::ReadFile(dir_.File("unit1.dfm")), dfm);

  // The second line lacks its equals sign, so reading fails before there is any text to edit. The
  // parser's exception reaches the caller as it is, with the line number in its message.
  testing::WriteFile(dir_.File("unit1.dfm"), "object Form1: TForm1\r\n  Left 5\r\nend\r\n");
  try {
    ConvertForm(job_);
    ADD_FAILURE() << "converted";
  } catch (const EParserError& e) {
    EXPECT_STREQ(e.what(), "''='' expected on line 2");
  }
  EXPECT_FALSE(Exists("comp.pas"));
  EXPECT_FALSE(Exists("comp.res"));
}

TEST_F(ConvertFormTest, MissingFormFileStillRemovesTheScratchFile) {
  // The older file must be deleted even though the form file cannot be opened, so the removal does
  // not depend on how far the conversion got.
  testing::WriteFile(dir_.File("comp.pas"), "older unit");
  try {
    ConvertForm(job_);
    ADD_FAILURE() << "converted";
  } catch (const EFOpenError& e) {
    // One side is a std::string, so this compares the text; where both sides are plain character
    // pointers, EXPECT_STREQ is needed.
    EXPECT_EQ(e.what(), "Cannot open file " + dir_.File("unit1.dfm"));
  }
  EXPECT_FALSE(Exists("comp.pas"));
  EXPECT_FALSE(Exists("comp.res"));
}

TEST_F(ConvertFormTest, DamagedFormFileStillRemovesTheScratchFile) {
  // The stream announces a name of 5 characters but ends after two. The literal is split because F
  // is a hexadecimal digit and would otherwise be read as part of the escape before it.
  testing::WriteFile(dir_.File("unit1.dfm"), testing::ResourceOf("TPF0\x06TForm1\x05" "Fo"));
  EXPECT_THROW(ConvertForm(job_), EReadError);
  EXPECT_FALSE(Exists("comp.pas"));
  EXPECT_FALSE(Exists("comp.res"));
}

TEST_F(ConvertFormTest, TellsWhetherTheFormFileHoldsLaterContent) {
  // The form's own header and values do not reach the resource, yet they
  // tell what wrote the form file.
  struct Row {
    const char* name;
    uint8_t flag_byte;  // 0 for none
    uint8_t value_tag;  // of the form's Hint, a value without payload
    bool later;
  } rows[] = {
      {"Delphi 1 values only", 0, FormBuilder::kTrue, false},
      {"nil among the form's values", 0, 13, true},
      {"flag byte before the form's class", 0xF0, FormBuilder::kTrue, true},
  };
  FormBuilder component;
  // The flag byte and the Hint belong to the form and go with it, so one expected stream serves
  // all three rows.
  component.Object("TPanel1", "Panel1").EndProperties().EndObject();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FormBuilder form;
    // The flag byte goes right after the stream's signature, in front of the length byte of the
    // form's class.
    if (row.flag_byte != 0) form.Byte(row.flag_byte);
    form.Object("TForm1", "Form1").Property("Hint").Byte(row.value_tag).EndProperties();
    form.Object("TPanel", "Panel1").EndProperties().EndObject().EndObject();
    // Resource, not ResourceOf: the flag byte stands where ResourceOf looks for the class.
    testing::WriteFile(dir_.File("unit1.dfm"), testing::Resource(form.Stream()));
    // Starting from the opposite value shows that the conversion sets the flag both ways, and that
    // a true left from before does not make the file 32-bit.
    job_.LaterFormat = !row.later;

    ConvertForm(job_);

    EXPECT_EQ(job_.LaterFormat, row.later);
    // Later content makes the resource file 32-bit; the form stream is the same.
    auto resource = testing::ReadOneResource(testing::ReadFile(dir_.File("comp.res")));
    // Asserted, because the checks below read through the optional.
    ASSERT_TRUE(resource.has_value());
    EXPECT_EQ(resource->is_32_bit, row.later);
    // The resource is named after the new class TPanel1, in capitals.
    EXPECT_EQ(resource->name, "TPANEL1");
    EXPECT_EQ(resource->data, component.Stream());
  }
}

}  // namespace
}  // namespace navro
