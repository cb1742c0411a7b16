/*
 * Checks the splitting of a raw line with a table of lines and their expected arguments, and the
 * length limit by itself.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

namespace navro {
namespace {

using V = std::vector<std::string>;

TEST(CommandLineTest, SplitsAtBlanksAndControlCharactersWithoutQuoting) {
  // The line with a NUL is given its length of 7, since a plain literal would already end at the
  // NUL and test nothing.
  struct Case {
    const char* name;
    std::string line;
    V expected;
  } cases[] = {
      {"empty", "", {}},
      {"blanks and tabs", " \t unit1\t\tpanelx   Samples \t", {"unit1", "panelx", "Samples"}},
      {"quoted name splits", "\"my unit\" b", {"\"my", "unit\"", "b"}},
      {"fourth kept for the caller to ignore", "a b c d", {"a", "b", "c", "d"}},
      {"ends at nul", std::string("a b\0c d", 7), {"a", "b"}},
      {"high characters belong", "\xe9t\xe9 x", {"\xe9t\xe9", "x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.expected) << c.name;
}

TEST(CommandLineTest, ArgumentsHoldAtMost255Characters) {
  V args = SplitCommandLine(std::string(300, 'a'));
  // The characters past the limit are dropped; they do not start a second argument.
  ASSERT_EQ(args.size(), 1u);
  EXPECT_EQ(args[0].size(), 255u);
}

}  // namespace
}  // namespace navro
