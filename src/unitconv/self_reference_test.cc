/*
 * Tests ReplaceSelfReferences on small units held in strings. Method wraps statements in a method
 * of TPanel1, and Rewritten puts routines between a fixed interface and a fixed tail, runs the
 * replacement and hands back only the routines, so that the tables compare just the part that may
 * change. The later tests call the function directly, where the count, the line ends, a second
 * name or broken input matter.
 */
#include "unitconv/self_reference.h"

#include <gtest/gtest.h>

#include <string>

namespace navro {
namespace {

// The unit around the cases: the interface names Panel1 too, as code and in
// a comment, and keeps it.
const char kUnitStart[] =
    "unit U;\n"
    "interface\n"
    "type\n"
    "  TPanel1 = class(TPanel)\n"
    "    property Inner: TPanel read Panel1; { Panel1 }\n"
    "  end;\n"
    "implementation\n";

// The text after `end.` names Panel1 once more, so each case also shows that neither the interface
// before the routines nor the tail after them is touched.
std::string Rewritten(const std::string& implementation, int* count = nullptr) {
  LineList lines;
  lines.SetText(kUnitStart + implementation + "end.\nPanel1\n");
  int replaced = ReplaceSelfReferences(lines, "TPanel1", "Panel1");
  if (count != nullptr) *count = replaced;
  std::string text = lines.Text();
  // LineList gives its text back with CR LF line ends, while the cases are written with LF alone.
  std::erase(text, '\r');
  // `sizeof` counts the closing zero byte of the array, hence the `- 1`.
  EXPECT_EQ(text.substr(0, sizeof kUnitStart - 1), kUnitStart);
  // 12 is the length of the tail in bytes, its two line ends included; a change to the tail must
  // change it here and in the `substr` below.
  EXPECT_EQ(text.substr(text.size() - 12), "end.\nPanel1\n");
  return text.substr(sizeof kUnitStart - 1, text.size() - 12 - (sizeof kUnitStart - 1));
}

// The heading holds TPanel1, which contains the searched name but is another identifier, so it has
// to come out unchanged in each case.
std::string Method(const std::string& statements) {
  return "procedure TPanel1.Click(Sender: TObject);\nbegin\n" + statements + "\nend;\n";
}

// Each line is the whole body of one method. The `case` and `try` rows check that an inner `end`
// does not close the method: Panel1.Hide after `case ... end;` must still become Self.Hide. The
// rows with quotes, braces and #39 check that a mark inside a string, a comment or a character
// code does not open or close anything, because a use after it would then be missed or a protected
// one replaced.
TEST(SelfReferenceTest, StatementLines) {
  struct Case {
    const char* line;
    const char* after;  // nullptr: unchanged
  } cases[] = {
      {"  Panel1.Caption := 'Panel1';", "  Self.Caption := 'Panel1';"},
      {"  with Panel1 do Caption := '';", "  with Self do Caption := '';"},
      {"  if Sender = Panel1 then Exit;", "  if Sender = Self then Exit;"},
      {"  TPanel(Panel1).Show;", "  TPanel(Self).Show;"},
      {"  PANEL1.Tag := panel1.Tag+1;", "  Self.Tag := Self.Tag+1;"},
      {"  &Panel1.Show;", "  Self.Show;"},
      {"  case N of 1..2: Panel1.Show; end; Panel1.Hide;",
       "  case N of 1..2: Self.Show; end; Self.Hide;"},
      {"  try Panel1.Show; finally Panel1.Hide; end;", "  try Self.Show; finally Self.Hide; end;"},
      // Another object's member, and parts of other identifiers.
      {"  Form1.Panel1.Tag := Self.Panel1.Tag;", nullptr},
      {"  Form1 . Panel1 .Tag := 0;", nullptr},
      {"  Panel10.Tag := MyPanel1.Tag + Panel1_.Tag;", nullptr},
      // Strings, character codes, comments and directives.
      {"  S := 'Panel1' + 'it''s Panel1'#39'Panel1';", nullptr},
      {"  {Panel1} X := 1; (* Panel1 *) // Panel1", nullptr},
      {"  {$IFDEF Panel1} X := 1; {$ENDIF}", nullptr},
      {"  S := 'a { b'; Panel1.Show; S := '} (*';", "  S := 'a { b'; Self.Show; S := '} (*';"},
      {"  { it's } Panel1.Show; { ' }", "  { it's } Self.Show; { ' }"},
      {"  C := #39; Panel1.Show; C := #$27;", "  C := #39; Self.Show; C := #$27;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The whole routine is compared, so a change to the heading or the closing `end` fails the
    // case as well.
    EXPECT_EQ(Rewritten(Method(c.line)), Method(c.after != nullptr ? c.after : c.line));
  }
}

// These cases turn on where a routine and its declarations begin and end. In the row on local
// types, the variant `case` shares the `end` of its record, `procedure(...)` in a type opens no
// routine, and `class;` has no body; miscounting one of them could hide the statements that
// follow. In the row on other routines, TPanel1.TInner.A belongs to the inner class, so its Self
// would be another object.
TEST(SelfReferenceTest, Routines) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;  // nullptr: unchanged
  } cases[] = {
      {"comments across lines",
       "procedure TPanel1.A;\nbegin\n  { a comment\n    Panel1 } Panel1.Show; (* and\n  Panel1 "
       "*)\n  Panel1.Hide;\nend;\n",
       "procedure TPanel1.A;\nbegin\n  { a comment\n    Panel1 } Self.Show; (* and\n  Panel1 "
       "*)\n  Self.Hide;\nend;\n"},
      {"a parameter of that name",
       "procedure TPanel1.A(Sender: TObject; Panel1: TPanel);\nbegin\n  Panel1.Show;\nend;\n",
       nullptr},
      {"a local variable of that name",
       "function TPanel1.A: Boolean;\nvar\n  Panel1: TPanel;\nbegin\n  Panel1 := nil;\nend;\n",
       nullptr},
      {"a local constant of that name",
       "procedure TPanel1.A;\nconst\n  X = 1; Panel1 = 2;\nbegin\n  Tag := Panel1;\nend;\n",
       nullptr},
      {"a local declared after a nested routine covers it too",
       "procedure TPanel1.A;\n  procedure B;\n  begin\n    Panel1.Show;\n  end;\nvar\n  Panel1: "
       "TPanel;\nbegin\n  B;\nend;\n",
       nullptr},
      {"a nested routine has Self; one that declares the name is left",
       "procedure TPanel1.A;\n  procedure B;\n  begin\n    Panel1.Show;\n  end;\n  procedure "
       "C(Panel1: TPanel);\n  begin\n    Panel1.Show;\n  end;\nbegin\n  Panel1.Hide;\nend;\n",
       "procedure TPanel1.A;\n  procedure B;\n  begin\n    Self.Show;\n  end;\n  procedure "
       "C(Panel1: TPanel);\n  begin\n    Panel1.Show;\n  end;\nbegin\n  Self.Hide;\nend;\n"},
      {"local types end before the statements",
       "function TPanel1.A(const S: string): Integer; overload;\ntype\n  TRec = record X: Integer; "
       "case Boolean of True: (Y: Byte); end;\n  TProc = procedure(X: Integer) of object;\n  TK = "
       "class;\n  TK = class(TObject) procedure P; end;\nlabel 1;\nbegin\n  Result := "
       "Panel1.Tag;\nend;\n",
       "function TPanel1.A(const S: string): Integer; overload;\ntype\n  TRec = record X: Integer; "
       "case Boolean of True: (Y: Byte); end;\n  TProc = procedure(X: Integer) of object;\n  TK = "
       "class;\n  TK = class(TObject) procedure P; end;\nlabel 1;\nbegin\n  Result := "
       "Self.Tag;\nend;\n"},
      {"asm keeps its operands",
       "procedure TPanel1.A;\nbegin\n  asm\n    MOV EAX, Panel1\n  end;\n  Panel1.Show;\nend;\n",
       "procedure TPanel1.A;\nbegin\n  asm\n    MOV EAX, Panel1\n  end;\n  Self.Show;\nend;\n"},
      {"routines that are no methods of the class have no Self",
       "procedure Helper;\nbegin\n  Panel1.Show;\nend;\n\nprocedure TOther.A;\nbegin\n  "
       "Panel1.Show;\nend;\n\nprocedure TPanel1.TInner.A;\nbegin\n  Panel1.Show;\nend;\n\n"
       "initialization\n  Panel1.Show;\n",
       nullptr},
      {"the method ends at its own end",
       "constructor tpanel1.Create(AOwner: TComponent);\nbegin\n  if A then\n  begin\n    "
       "Panel1.Show;\n  end;\nend;\n\nprocedure Helper;\nbegin\n  Panel1.Show;\nend;\n",
       "constructor tpanel1.Create(AOwner: TComponent);\nbegin\n  if A then\n  begin\n    "
       "Self.Show;\n  end;\nend;\n\nprocedure Helper;\nbegin\n  Panel1.Show;\nend;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // On failure the trace names the row, since the texts of the routines are long and much alike.
    EXPECT_EQ(Rewritten(c.before), c.after != nullptr ? c.after : c.before);
  }
}

TEST(SelfReferenceTest, CountsTheUsesAndKeepsLineEndsAndOtherLines) {
  LineList lines;
  // The blank and the tab before the line end must survive, as only the bytes of the identifier
  // may change.
  lines.SetText("implementation\r\nprocedure TPanel1.A;\r\nbegin\r\n  Panel1.Show; \t\r\nend;\r\n");
  EXPECT_EQ(ReplaceSelfReferences(lines, "TPanel1", "Panel1"), 1);
  EXPECT_EQ(lines.Text(),
            "implementation\r\nprocedure TPanel1.A;\r\nbegin\r\n  Self.Show; \t\r\nend;\r\n");
}

// The form variable is the second name: a routine that declares one name
// keeps only that one, and code outside the methods keeps both.
TEST(SelfReferenceTest, SecondName) {
  LineList lines;
  lines.SetText(
      "implementation\n"
      "procedure TPanel1.A;\nbegin\n  Form1.Show; Panel1.Hide; form1.Tag := 0;\nend;\n"
      "procedure TPanel1.B(Form1: Integer);\nbegin\n  Form1 := Panel1.Tag;\nend;\n"
      "procedure C;\nbegin\n  Form1.Show; Panel1.Hide;\nend;\n"
      "initialization\n  Form1 := nil;\nend.\n");
  // Three uses in A, where `form1` matches in spite of its case, and one in B, whose parameter
  // hides Form1 but not Panel1; C and the initialization section add none.
  EXPECT_EQ(ReplaceSelfReferences(lines, "TPanel1", "Panel1", "Form1"), 4);
  EXPECT_EQ(lines.Text(),
            "implementation\r\n"
            "procedure TPanel1.A;\r\nbegin\r\n  Self.Show; Self.Hide; Self.Tag := 0;\r\nend;\r\n"
            "procedure TPanel1.B(Form1: Integer);\r\nbegin\r\n  Form1 := Self.Tag;\r\nend;\r\n"
            "procedure C;\r\nbegin\r\n  Form1.Show; Panel1.Hide;\r\nend;\r\n"
            "initialization\r\n  Form1 := nil;\r\nend.\r\n");
}

// Input that is no unit still ends, and routines nested past any real depth
// leave their method as it is.
TEST(SelfReferenceTest, UnfinishedAndDeeplyNestedCode) {
  // The texts break off inside a parameter list, a comment and a string; the last two hold the
  // name, but not as code.
  for (std::string text : {std::string("implementation\nprocedure TPanel1.A(\n"),
                           std::string("implementation\nprocedure TPanel1.A;\nbegin\n  { Panel1"),
                           std::string("implementation\nprocedure TPanel1.A;\nbegin\n  'Panel1")}) {
    LineList lines;
    lines.SetText(text);
    EXPECT_EQ(ReplaceSelfReferences(lines, "TPanel1", "Panel1"), 0) << text;
  }
  std::string deep = "implementation\nprocedure TPanel1.A;\n";
  // Each heading without a body nests one level deeper, so the scan must neither run out of stack
  // nor lose its place.
  for (int i = 0; i < 100000; ++i) deep += "procedure B;\n";
  deep += "begin Panel1.Show; end;\nprocedure TPanel1.C;\nbegin Panel1.Show; end;\nend.\n";
  LineList lines;
  lines.SetText(deep);
  // The one use replaced is in TPanel1.C: the scan gives up on TPanel1.A but has to find the next
  // method of the class again.
  EXPECT_EQ(ReplaceSelfReferences(lines, "TPanel1", "Panel1"), 1);
}

}  // namespace
}  // namespace navro
