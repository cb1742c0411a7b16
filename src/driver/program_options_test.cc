/*
 * Exercises both functions that read the command line with literal argument vectors.
 * RunProgramOption writes to a string stream, so a test can compare its exit code together with
 * the exact text. ParseConversionOptions is driven by a table whose rows state the validity, the
 * ancestor unit and the index of the first unit name.
 */
#include "driver/program_options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace navro {
namespace {

TEST(ProgramOptionsTest, HelpAndVersionPrintTheirTexts) {
  std::ostringstream help, version;
  EXPECT_EQ(RunProgramOption({"--help", "unit1", "panelx"}, help), 0);
  EXPECT_EQ(help.str(), kUsageText);
  // Searching backward from position 0 can match only there, so this checks that the text starts
  // with the usage lines.
  EXPECT_EQ(help.str().rfind("Usage: navro [--res16 | --res32] [--class NAME] [--whole-form] "
                             "[--ancestor UNIT]\n             <SourceUnit> <TargetUnit> "
                             "[PaletteTab]\n",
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
  // With badbit set beforehand the insertion fails, as on an output that cannot be written.
  out.setstate(std::ios::badbit);
  EXPECT_EQ(RunProgramOption({"--version"}, out), 1);
}

}  // namespace
}  // namespace navro

namespace navro {
namespace {

TEST(ProgramOptionsTest, AncestorTakesAUnitOnceAndNoSixteenBitResource) {
  // Invalid rows state a unit and an index too, since parsing runs on past the fault: after
  // --ancestor a and --ancestor b the later unit b is kept and first_name is 4.
  struct Row {
    std::vector<std::string> args;
    bool valid;
    const char* unit;  // nullptr: no --ancestor
    size_t first_name;
  } rows[] = {
      {{"--ancestor", "basecomp", "unit2", "comp2"}, true, "basecomp", 2},
      {{"--res32", "--ancestor", "b", "--class", "TX", "u", "t"}, true, "b", 5},
      {{"--ancestor", "b", "--res16", "u", "t"}, false, "b", 3},
      {{"--res16", "--ancestor", "b", "u", "t"}, false, "b", 3},
      {{"--ancestor", "a", "--ancestor", "b", "u", "t"}, false, "b", 4},
      {{"--ancestor", "", "u", "t"}, false, "", 2},
      {{"--ancestor"}, false, "", 1},
      {{"unit1", "--ancestor", "b"}, true, nullptr, 0},
  };
  for (const Row& row : rows) {
    ConversionOptions options = ParseConversionOptions(row.args);
    std::string shown = row.args.empty() ? "" : row.args[0] + " " + row.args.back();
    EXPECT_EQ(options.valid, row.valid) << shown;
    EXPECT_EQ(options.first_name, row.first_name) << shown;
    // Ends the test on a mismatch, because the comparison below dereferences the optional.
    ASSERT_EQ(options.ancestor_unit.has_value(), row.unit != nullptr) << shown;
    if (row.unit) {
      EXPECT_EQ(*options.ancestor_unit, row.unit) << shown;
    }
  }
}

}  // namespace
}  // namespace navro
