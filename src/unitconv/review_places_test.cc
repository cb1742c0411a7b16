#include "unitconv/review_places.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unitconv/self_reference.h"

namespace navro {
namespace {

// The one scan that replaces the component's name and the form variable by
// Self and finds the review places gives what the replacement and a scan of
// the replaced unit give, where names collide and where a use after a
// replaced name changes what it is.
TEST(ReviewPlacesTest, OneScanGivesWhatTheReplacementAndTheReviewGive) {
  struct Case {
    const char* component;
    const char* statements;
    size_t places;  // of the uses, as the two scans find them
  };
  const Case cases[] = {
      {"Panel1", "Panel1.Caption := 'a';\nCaption := 'b';\nForm1.Caption := 'c';", 2},
      {"Panel1", "Panel1 . Caption := 'a';\nPanel1.{x}Caption := 'b';", 1},
      {"Panel1", "Panel1.\nCaption := 'a';\nSelf.Caption := 'b';\nPanel1.Close;", 3},
      {"Panel1", "Form1.Close;\nForm1.ShowModal;\nOther.Close;\nForm1.Panel1.Caption := '';", 2},
      {"Caption", "Caption := 'a';\nCaption.Caption := 'b';\nSelf.Caption := 'c';", 1},
      {"Close", "Close;\nSelf.Close;\nClose.Close;\nForm1.Close;", 3},
      {"Form1", "Form1.Caption := 'a';\nForm1.Close;", 1},
      {"Self", "Self.Caption := 'a';\nForm1.Caption := 'b';", 2},
      {"", "Form1.Caption := 'a';", 1},
  };
  const std::string interface_part =
      "unit Unit1;\ninterface\ntype\n  TPanel1 = class(TPanel)\n  end;\n"
      "var\n  Form1: TPanel1;\nimplementation\n";
  // A routine nested in a method that declares the names after it sees
  // them as its own.
  const std::string nested =
      "procedure TPanel1.Outer;\n  procedure Inner;\n  begin\n    Panel1.Caption := '';\n"
      "    Form1.Close;\n  end;\nvar Panel1, Form1: Integer;\nbegin\nend;\n";
  for (const Case& c : cases) {
    for (bool with_nested : {false, true}) {
      SCOPED_TRACE(std::string(c.component) + ": " + c.statements);
      std::string text = interface_part + (with_nested ? nested : "") +
                         "procedure TPanel1.Click(Sender: TObject);\nbegin\n" + c.statements +
                         "\nend;\n\nprocedure Free;\nbegin\n  Form1.Caption := '';\nend;\n\nend.\n";
      JobFields job;
      job.ComponentClass = "TPanel1";
      job.ComponentName = c.component;
      job.AncestorClass = "TPanel";
      job.TargetUnit = "panelx.pas";
      LineList two_scans;
      two_scans.SetText(text);
      LineList one_scan = two_scans;
      RewriteFacts facts;
      ReplaceSelfReferences(two_scans, "TPanel1", c.component, "Form1", &facts.component_selves);
      std::vector<ReviewPlace> expected = FindReviewPlaces(two_scans, job, "Form1", true, facts);
      std::vector<ReviewPlace> places =
          ReplaceSelvesAndFindReviewPlaces(one_scan, job, "Form1", RewriteFacts{});
      EXPECT_EQ(one_scan.Text(), two_scans.Text());
      // The use of the form variable outside the methods is a place too.
      EXPECT_EQ(expected.size(), c.places + 1);
      ASSERT_EQ(places.size(), expected.size());
      for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].line, expected[i].line);
        EXPECT_EQ(places[i].text, expected[i].text);
      }
    }
  }
}

}  // namespace
}  // namespace navro
