/*
 * Checks the search for Windows in an interface uses clause against one table of small unit texts.
 * The first test passes each text as complete and expects a definite answer. The second cuts the
 * same texts at each length and marks them incomplete, so the table also tells what a beginning
 * may answer. The third goes through the stream overload with texts of its own, where one read may
 * not be enough. The tests share only the constant table, so their order does not matter.
 */
#include "unitconv/uses_clause.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/memory_stream.h"

namespace navro {
namespace {

struct Case {
  const char* name;
  std::string text;
  bool named;
};

const Case kCases[] = {
    {"Delphi 1 units", "unit U;\r\ninterface\r\nuses\r\n  SysUtils, WinTypes, WinProcs;\r\n",
     false},
    {"Windows", "unit U;\r\ninterface\r\nuses\r\n  Windows, Messages, SysUtils;\r\n", true},
    {"last in the clause", "unit U; interface uses SysUtils, Messages, Windows;", true},
    {"any letter case", "UNIT U; INTERFACE USES WINDOWS;", true},
    {"lower case", "unit u; interface uses sysutils,windows;", true},
    {"scoped name", "unit U; interface uses Winapi.Windows, System.SysUtils;", true},
    {"between directives",
     "unit U;\ninterface\nuses SysUtils,\n  {$IFDEF WIN32} Windows, {$ENDIF}\n  Classes;\n", true},
    {"comments around it", "unit U; interface uses (* x *) Windows { y } // z\n;", true},
    {"with a file name", "unit U; interface uses Windows in 'win.pas', Forms;", true},
    {"a longer name", "unit U; interface uses WindowsX, MyWindows;", false},
    {"another scope", "unit U; interface uses MyLib.Windows, Windows.Utils;", false},
    {"in a brace comment", "unit U; interface uses {Windows,} SysUtils;", false},
    {"in a paren comment", "unit U; interface uses (*Windows,*) SysUtils;", false},
    {"in a line comment", "unit U; interface uses // Windows,\n SysUtils;", false},
    {"in a directive", "unit U; interface uses {$IFDEF Windows} SysUtils {$ENDIF};", false},
    {"a file name only", "unit U; interface uses Win in 'Windows', Forms;", false},
    {"implementation section only",
     "unit U;\ninterface\nuses SysUtils;\nimplementation\nuses Windows;\nend.\n", false},
    {"no interface uses clause",
     "unit U;\ninterface\ntype T = Integer;\nimplementation\nuses Windows;\nend.\n", false},
    {"interface in a comment first",
     "{ interface uses Windows; }\nunit U;\ninterface\nuses SysUtils;\n", false},
    {"after a Ctrl-Z", "unit U; interface uses SysUtils,\x1A Windows;", false},
    {"a string before it", "unit U; { 'x } const S = 'interface uses Windows;';", false},
    {"no unit at all", "", false},
    {"the clause never ends", "unit U; interface uses Windows", true},
};

TEST(UsesClauseTest, FindsWindowsInTheInterfaceUsesClause) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InterfaceUsesWindows(c.text, true),
              c.named ? UsesAnswer::kNamed : UsesAnswer::kNotNamed);
  }
}

// A beginning of the text either leaves the answer open or gives the answer
// of the whole text: a name cut in two, or a comment not yet closed, never
// decides too early.
TEST(UsesClauseTest, ABeginningOfTheTextNeverDecidesWrongly) {
  for (const Case& c : kCases) {
    // The bound includes the full length, so the uncut text is also tried while marked incomplete.
    // The row "the clause never ends" then stays undecided to the last: its token Windows touches
    // the end of the text and could still grow into a longer name such as WindowsX.
    for (size_t n = 0; n <= c.text.size(); ++n) {
      UsesAnswer answer = InterfaceUsesWindows(std::string_view(c.text).substr(0, n), false);
      if (answer == UsesAnswer::kUndecided) continue;
      EXPECT_EQ(answer, c.named ? UsesAnswer::kNamed : UsesAnswer::kNotNamed)
          << c.name << ", the first " << n << " bytes";
    }
  }
}

TEST(UsesClauseTest, ReadsFromAStreamAsFarAsNeeded) {
  // A clause behind a long comment lies beyond the first block read.
  std::string head = "unit U; {" + std::string(200000, 'x') + "} interface uses ";
  // The head is 200026 bytes long. The stream overload reads 65536 bytes, then as many again, then
  // asks for 131072: the first two reads end inside the comment and leave the answer open, and the
  // third comes back short, which makes the text complete. The "short" row is complete after its
  // first read.
  for (const Case& c : {Case{"named", head + "Windows;", true},
                        Case{"not named", head + "Wind; implementation uses Windows;", false},
                        Case{"short", "unit U; interface uses Windows;", true}}) {
    MemoryStream source(c.text);
    EXPECT_EQ(InterfaceUsesWindows(source), c.named) << c.name;
  }
}

}  // namespace
}  // namespace navro
