// The command line through the real executable: arguments, checks, messages,
// answers on standard input and exit codes.
#include <gtest/gtest.h>

#include "testing/test_util.h"

namespace navro {
namespace {

using testing::RunNavroExe;
using testing::ScopedTempDir;

TEST(CliTest, NoArgumentsShowTheSyntax) {
  ScopedTempDir dir;
  auto r = RunNavroExe({}, dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err,
            "Navro V2.02: Error\nSyntax: NAVRO <SourceUnit> <TargetUnit> [PaletteTab]\n\n"
            "Error: Invalid parameter.\n[OK]\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace navro
