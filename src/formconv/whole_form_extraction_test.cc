/*
 * Feeds small form texts, built as lists of lines, to the whole-form edit and to the gathering of
 * form facts, and compares what comes back. The first test walks a table: each row's text is
 * assembled, edited with a job of its own, and then either the complete resulting text or the
 * complete error output is compared. The second test sends one form text through both entry
 * points, because the two report different events for the same form. Nothing is read from disk,
 * and the only data the table's rows share is the default button.
 */
#include "formconv/whole_form_extraction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/line_list.h"
#include "formconv/form_text_test_util.h"
#include "platform/exceptions.h"

namespace navro {
namespace {

using Lines = std::vector<std::string>;

using testing::LinesOf;
using testing::ListOf;

// The children of a row that names none. The button has no Align, so its extent (8 + 75 = 83) must
// not become the panel's width; rows that give no size rely on this when they expect no Width or
// Height line.
const Lines kButton = {"  object Button1: TButton", "    Left = 8", "    Width = 75", "  end"};

// The form's text through the whole-form edit: the root's lines are the
// carried properties and the panel's additions; the components and the
// form's end line stay as they are. Or the run stops with a message.
TEST(ExtractWholeFormTest, RootOfTheComponent) {
  // The expected sizes follow from the inputs. A plain form loses 8 in width and 27 in height (400
  // x 300 gives 392 x 273), and a menu takes 19 more (300 - 27 - 19 = 254), while a ClientWidth of
  // 352 is taken as it is. In the row with aligned controls the alTop panel gives the width, 10 +
  // 300 = 310, and the alLeft panel the height, 20 + 100 = 120; these win over the form's 999, and
  // the nested control's 500 does not count. An explicit {} for the components means none at all,
  // not the default button.
  struct Row {
    const char* name;
    Lines form;  // the form's header and properties
    Lines root;  // the component's root lines, or the stop's message alone
    Lines components = kButton;
    std::vector<std::string> frames = {};
    std::string given_class = "";
  } rows[] = {
      {"carried properties stay as they stand, the others go",
       {"object Form1: TForm1", "  Left = 200", "  Caption = 'Form1'", "  Color = clWhite",
        "  font.name = 'Arial'", "  Hint = 'Left = 1'", "  KeyPreview = True",
        "  OnClick = FormClick", "  OnShow = FormShow", "  Padding.Left = 4", "  PaddingX = 1",
        "  ClientWidth = 300", "  ClientHeight = 200"},
       {"object Form1: TForm1Panel", "  Color = clWhite", "  font.name = 'Arial'",
        "  Hint = 'Left = 1'", "  OnClick = FormClick", "  Padding.Left = 4", "  Width = 300",
        "  Height = 200", "  BevelOuter = bvNone", "  ParentFont = False",
        "  ParentColor = False"}},
      {"a value of several lines keeps them",
       {"object Form1: TForm1", "  DesignSize = (", "    352", "    207)", "  Items.Strings = (",
        "    'a')", "  Tag = 7"},
       {"object Form1: TForm1Panel", "  DesignSize = (", "    352", "    207)", "  Tag = 7",
        "  BevelOuter = bvNone", "  Color = clBtnFace", "  ParentColor = False"}},
      {"the window frame comes off the form's size",
       {"object Form1: TForm1", "  Width = 400", "  Height = 300"},
       {"object Form1: TForm1Panel", "  Width = 392", "  Height = 273", "  BevelOuter = bvNone",
        "  Color = clBtnFace", "  ParentColor = False"}},
      {"and the menu bar with a menu; each dimension apart",
       {"object Form1: TForm1", "  ClientWidth = 352", "  Height = 300", "  Menu = MainMenu1"},
       {"object Form1: TForm1Panel", "  Width = 352", "  Height = 254", "  BevelOuter = bvNone",
        "  Color = clBtnFace", "  ParentColor = False"}},
      {"aligned controls give the client area",
       {"object Form1: TForm1", "  Width = 999", "  Height = 999"},
       {"object Form1: TForm1Panel", "  Width = 310", "  Height = 120", "  BevelOuter = bvNone",
        "  Color = clBtnFace", "  ParentColor = False"},
       {"  object Bar: TPanel", "    Left = 10", "    Width = 300", "    Align = alTop", "  end",
        "  object Side: TPanel", "    Top = 20", "    Height = 100", "    Align = alLeft",
        "    object Inner: TPanel", "      Height = 500", "      Align = alClient", "    end",
        "  end"}},
      {"a form that gives no size leaves the panel's",
       {"object Form1: TForm1"},
       {"object Form1: TForm1Panel", "  BevelOuter = bvNone", "  Color = clBtnFace",
        "  ParentColor = False"}},
      {"a frame has no window frame",
       {"object Frame1: TFrame1", "  Width = 400", "  Height = 300", "  TabOrder = 0"},
       {"object Frame1: TFrame1Panel", "  Width = 400", "  Height = 300", "  BevelOuter = bvNone",
        "  Color = clBtnFace", "  ParentColor = False"},
       kButton,
       {"TFrame1"}},
      {"an inline frame goes in with its flags and its objects' flags",
       {"object Form1: TForm1"},
       {"object Form1: TForm1Panel", "  BevelOuter = bvNone", "  Color = clBtnFace",
        "  ParentColor = False"},
       {"  inline Frame11: TFrame1 [1]", "    Width = 5", "    inherited Button1: TButton",
        "    end", "  end"}},
      {"the class given with --class",
       {"object Form1: TForm1"},
       {"object Form1: TMyPanel", "  BevelOuter = bvNone", "  Color = clBtnFace",
        "  ParentColor = False"},
       kButton,
       {},
       "TMyPanel"},
      {"an object from an ancestor form stops",
       {"object Form1: TForm1"},
       {"Component Button2 comes from an ancestor form; convert that form with --whole-form "
        "first, then this one with --ancestor UNIT."},
       {"  object Panel1: TPanel", "    inherited Button2: TButton", "    end", "  end"}},
      {"so does a form that inherits",
       {"inherited Form2: TForm2"},
       {"Component Form2 comes from an ancestor form; convert that form with --whole-form "
        "first, then this one with --ancestor UNIT."}},
      {"a form without components",
       {"object Form1: TForm1", "  Width = 5"},
       {"Source form must contain at least one component."},
       {}},
      {"a form without a name", {"object TForm1"}, {"The form has no name."}},
      {"--class TPanel",
       {"object Form1: TForm1"},
       {"Class tpanel given with --class is the component's ancestor; choose another."},
       kButton,
       {},
       "tpanel"},
      {"--class the form class",
       {"object Form1: TForm1"},
       {"Class TFORM1 given with --class is the form's own class; choose another."},
       kButton,
       {},
       "TFORM1"},
      {"--class the form's name",
       {"object Form1: TForm1"},
       {"Class form1 given with --class is also the name of Form1 in the unit; choose another."},
       kButton,
       {},
       "form1"},
  };
  for (const Row& row : rows) {
    // All rows share the same expectations below, so without the row's name a failure would not
    // tell which form text caused it.
    SCOPED_TRACE(row.name);
    // Row.form has no closing line: the root's \"end\" is added after the components, here and
    // again in the expected text.
    Lines text = row.form;
    text.insert(text.end(), row.components.begin(), row.components.end());
    text.push_back("end");
    LineList list = ListOf(text);
    JobFields job;
    // Only the frame row fills this. It is what keeps that row's 400 x 300 whole, where a form of
    // the same size would shrink.
    job.FrameClasses = row.frames;
    job.GivenClass = row.given_class;
    ::testing::internal::CaptureStderr();
    // Capturing starts before the try because a stop writes its message before EAbort arrives
    // here. Both branches must end the capture exactly once, since googletest allows only one
    // stderr capture at a time and the next row starts another.
    try {
      ExtractWholeForm(list, job);
      // A conversion that succeeds must also be silent, so a stray warning fails the row.
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
      Lines expected = row.root;
      expected.insert(expected.end(), row.components.begin(), row.components.end());
      expected.push_back("end");
      // Comparing the whole text shows that component lines, nested ones included, come through
      // untouched. It also catches a stop that did not happen: the row's root is then the message,
      // which no edited text matches.
      EXPECT_EQ(LinesOf(list), expected);
      EXPECT_EQ(job.AncestorClass, "TPanel");
      EXPECT_TRUE(job.IsControl);
      // The whole-form edit fills FormName and must leave this field empty.
      EXPECT_EQ(job.ComponentName, "");
    } catch (const EAbort&) {
      // The match is exact, caption and closing line included, so a change to the wording or the
      // caption has to be made here too.
      EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                "Navro V2.02: Error\n" + row.root.front() + "\n[OK]\n");
      // A conversion row lists several root lines, so one that aborts by mistake fails here as
      // well as on the message.
      EXPECT_EQ(row.root.size(), 1u);
    }
  }
}

// What the review learns of the form: its events with whether a
// component's event names the handler, its listed properties, and the
// controls placed on the first component; whole-form carries some events.
TEST(FormFactsTest, WhatTheComponentLoses) {
  // Panel1 is the first component, 100 x 50, and the others are measured against it. Inside ends
  // exactly on its edges (25 + 75 = 100, height 50) and still fits; Below ends at 45 + 6 = 51, one
  // too low; LeftOf starts at -1. The timers have neither Width nor Height and are not counted as
  // controls, although Timer2's Left of 400 lies far outside.
  const Lines form = {"object Form1: TForm1",
                      "  KeyPreview = True",
                      "  AutoScroll = False",
                      "  FormStyle = fsNormal",
                      "  Constraints.MinWidth = 300",
                      "  OnClick = FormClick",
                      "  OnShow = FormShow",
                      "  OnCreate = FormCreate",
                      "  object Panel1: TPanel",
                      "    Width = 100",
                      "    Height = 50",
                      "    object Inner: TLabel",
                      "      Height = 10",
                      "    end",
                      "    object Timer1: TTimer",
                      "      Interval = 10",
                      "    end",
                      "  end",
                      "  object Inside: TButton",
                      "    Left = 25",
                      "    Width = 75",
                      "    Height = 50",
                      "    OnClick = FormShow",
                      "  end",
                      "  object Below: TButton",
                      "    Top = 45",
                      "    Height = 6",
                      "  end",
                      "  object LeftOf: TButton",
                      "    Left = -1",
                      "    Width = 5",
                      "  end",
                      "  object Timer2: TTimer",
                      "    Left = 400",
                      "  end",
                      "end"};
  LineList list = ListOf(form);
  JobFields job;
  GatherFormFacts(list, job);
  const FormFacts& f = job.Facts;
  // ASSERT rather than EXPECT, because the lines below index the vector and would read past its
  // end if it were shorter.
  ASSERT_EQ(f.lost_events.size(), 3u);
  EXPECT_EQ(f.lost_events[0].event, "OnClick");
  // No component in the text names FormClick, so that handler is lost along with the form's event.
  EXPECT_FALSE(f.lost_events[0].handler_in_resource);
  EXPECT_EQ(f.lost_events[1].handler, "FormShow");
  // The match is by handler, not by event: the form's OnShow and Inside's OnClick both name
  // FormShow.
  EXPECT_TRUE(f.lost_events[1].handler_in_resource);
  EXPECT_EQ(f.lost_events[2].event, "OnCreate");
  // AutoScroll = False and FormStyle = fsNormal stand in the form too but must not be reported;
  // the two that are keep the order of the form text.
  ASSERT_EQ(f.lost_properties.size(), 2u);
  EXPECT_EQ(f.lost_properties[0].name + " = " + f.lost_properties[0].value, "KeyPreview = True");
  EXPECT_EQ(f.lost_properties[1].name + " = " + f.lost_properties[1].value,
            "Constraints.MinWidth = 300");
  EXPECT_EQ(f.controls_in_first, 4);       // Inner, Inside, Below, LeftOf
  EXPECT_EQ(f.controls_outside_first, 2);  // Below, LeftOf
  EXPECT_EQ(f.first_width, 100);
  EXPECT_EQ(f.first_height, 50);

  // The edit rewrites its list in place, so it gets a fresh list, and a fresh job keeps the facts
  // gathered above out of the result.
  LineList whole = ListOf(form);
  JobFields whole_job;
  ExtractWholeForm(whole, whole_job);
  ASSERT_EQ(whole_job.Facts.lost_events.size(), 2u);  // OnClick is carried
  // With OnClick carried over, OnShow moves up to the first place.
  EXPECT_EQ(whole_job.Facts.lost_events[0].event, "OnShow");
  // Neither KeyPreview nor Constraints.MinWidth is carried, so both count as lost here too.
  EXPECT_EQ(whole_job.Facts.lost_properties.size(), 2u);

  // A first component without a height is not judged.
  LineList unsized =
      ListOf({"object Form1: TForm1", "  object Panel1: TPanel", "    Width = 5", "  end",
              "  object B: TButton", "    Left = 900", "    Width = 5", "  end", "end"});
  // The job still holds the facts of the first form (4 controls, 2 outside), so this call also
  // shows that old counts are replaced, not added to.
  GatherFormFacts(unsized, job);
  // -1 means not judged, as distinct from 0 for none outside. B would end at 900 + 5 = 905, far
  // beyond the width of 5, yet the missing height leaves the whole question open.
  EXPECT_EQ(job.Facts.controls_outside_first, -1);
  // B is still counted, as counting does not need the first component's size.
  EXPECT_EQ(job.Facts.controls_in_first, 1);
}

}  // namespace
}  // namespace navro
