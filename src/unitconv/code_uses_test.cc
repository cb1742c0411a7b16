#include "unitconv/code_uses.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace navro {
namespace {

// Each use as "LINE:NAME:WHERE", WHERE m (in a method) or o (outside), with
// s after "Self." and q after another ".".
std::string Uses(const std::string& text) {
  LineList lines;
  lines.SetText(text);
  const std::string_view names[] = {"Close", "Form1"};
  std::string out;
  for (const CodeUse& use : FindCodeUses(lines, "TPanel1", names)) {
    out += std::to_string(use.line) + ":" + std::string(names[use.name]) + ":" +
           (use.in_method ? "m" : "o") +
           (use.qualifier == CodeUse::kSelf    ? "s"
            : use.qualifier == CodeUse::kOther ? "q"
                                               : "") +
           " ";
  }
  return out;
}

TEST(CodeUsesTest, WhereTheNamesStand) {
  EXPECT_EQ(Uses("interface\n"
                 "procedure X; { Close }\n"
                 "implementation\n"
                 "type\n"
                 "  TOther = class\n"
                 "    procedure Close;\n"  // a declaration, not a routine
                 "  end;\n"
                 "procedure TPanel1.A;\n"
                 "  procedure Inner;\n"
                 "  begin Close; end;\n"
                 "begin\n"
                 "  Self.Close; Form1.Close; 'Close'; // Close\n"
                 "end;\n"
                 "procedure TPanel1.B(var Close: Boolean);\n"
                 "begin Close := Form1 <> nil; end;\n"
                 "procedure TOther.Close;\n"
                 "begin Close; end;\n"
                 "procedure TPanel1.Inner.C;\n"
                 "begin Close; end;\n"
                 "initialization\n"
                 "  Form1 := nil;\n"
                 "end.\n"
                 "Close\n"),
            "9:Close:m 11:Close:ms 11:Form1:m 11:Close:mq 14:Form1:m 16:Close:o 18:Close:o "
            "20:Form1:o ");
}

// The plain look at the bytes finds every name that the token scan could
// find, and tells the others apart by the whole word.
TEST(CodeUsesTest, NamesStandingTellsWhichNamesAScanMayFind) {
  const std::string_view names[] = {"Close", "Form1", ""};
  const struct {
    const char* text;
    uint64_t standing;
  } cases[] = {
      {"begin CLOSE; end;", 1},
      {"begin form1.Hide; end;", 2},
      {"begin Closed; XClose; Close_; Form12; end;", 0},
      {"{ Close } 'Form1'", 3},                   // comments and strings count
      {"begin X := 1Close + $FFClose; end;", 1},  // an identifier right after a number
      {"begin &Close; end;", 1},
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LineList lines;
    lines.SetText(std::string("implementation\nprocedure TPanel1.A;\n") + c.text + "\nend.\n");
    uint64_t standing = NamesStanding(lines, names);
    EXPECT_EQ(standing, c.standing);
    for (const CodeUse& use : FindCodeUses(lines, "TPanel1", names)) {
      EXPECT_NE((standing >> use.name) & 1, 0u) << names[use.name];
    }
  }
}

}  // namespace
}  // namespace navro
