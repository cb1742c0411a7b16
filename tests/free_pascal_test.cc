// The Free Pascal harness and its stand-in units: a Delphi-mode program that
// uses every stand-in compiles, runs and prints through them.
#include "testing/free_pascal.h"

#include <gtest/gtest.h>

#include "testing/test_util.h"

namespace navro {
namespace {

TEST(FreePascalTest, StandInUnitsCompileAndRun) {
  const testing::FreePascal& fpc = testing::FreePascal::Find();
  if (!fpc.missing().empty()) GTEST_SKIP() << fpc.missing();
  testing::ScopedTempDir dir;
  testing::WriteFile(dir.File("uses_all.pas"),
                     "program uses_all;\n"
                     "uses Interfaces, Forms, Windows, WinTypes, WinProcs, Messages, Tabs;\n"
                     "var TabSet: TTabSet;\n"
                     "begin\n"
                     "  TabSet := TTabSet.Create(nil);\n"
                     "  TabSet.Tabs.Add('One');\n"
                     "  WriteLn(WinTypes.VK_RETURN, ' ', Windows.TRANSPARENT, ' ', TabSet.Tabs[0], "
                     "' ', TabSet.TabIndex);\n"
                     "  TabSet.Free;\n"
                     "end.\n");
  testing::ProgramOutput result = fpc.CompileAndRun(dir.path(), "uses_all.pas");
  ASSERT_EQ(result.compile.exit_code, 0) << result.compile.output;
  EXPECT_EQ(result.run.exit_code, 0);
  EXPECT_EQ(result.run.output, "13 1 One -1\n");
}

// A unit that does not compile gives fpc's exit code and its message.
TEST(FreePascalTest, CompileErrorsAreReported) {
  const testing::FreePascal& fpc = testing::FreePascal::Find();
  if (!fpc.missing().empty()) GTEST_SKIP() << fpc.missing();
  testing::ScopedTempDir dir;
  testing::WriteFile(dir.File("broken.pas"),
                     "unit broken;\ninterface\nimplementation\nbegin\n  Missing1;\nend.\n");
  testing::ProcessOutput result = fpc.Compile(dir.path(), "broken.pas");
  EXPECT_NE(result.exit_code, 0);
  EXPECT_NE(result.output.find("Identifier not found \"Missing1\""), std::string::npos)
      << result.output;
}

}  // namespace
}  // namespace navro
