#include "driver/program_options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace navro {
namespace {

TEST(ProgramOptionsTest, HelpAndVersionPrintTheirTexts) {
  std::ostringstream help, version;
  EXPECT_EQ(RunProgramOption({"--help", "unit1", "panelx"}, help), 0);
  EXPECT_EQ(help.str(), kUsageText);
  EXPECT_EQ(help.str().rfind("Usage: navro [--res16 | --res32] [--class NAME] [--whole-form] "
                             "<SourceUnit> <TargetUnit>\n             [PaletteTab]\n",
                             0),
            0u);
  EXPECT_EQ(RunProgramOption({"--version"}, version), 0);
  EXPECT_EQ(version.str(), "Navro V2.02\n");
}

TEST(ProgramOptionsTest, OnlyTheExactFirstArgumentIsAnOption) {
  const std::vector<std::vector<std::string>> file_names = {
      {}, {"unit1", "--help"}, {"-h"}, {"--HELP"}, {"--version=1"}, {"--help "}, {"", "--version"}};
  for (const auto& args : file_names) {
    std::ostringstream out;
    EXPECT_FALSE(RunProgramOption(args, out).has_value()) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(out.str(), "");
  }
}

TEST(ProgramOptionsTest, AFailedWriteEndsWithExitCode1) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  EXPECT_EQ(RunProgramOption({"--version"}, out), 1);
}

}  // namespace
}  // namespace navro
