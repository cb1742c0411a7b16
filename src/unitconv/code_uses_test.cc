#include "unitconv/code_uses.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace navro
