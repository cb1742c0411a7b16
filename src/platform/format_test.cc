/*
 * Checks how placeholders are filled, and what stays as written when arguments run out or hold
 * placeholders themselves.
 */
#include <gtest/gtest.h>

#include "platform/format.h"

namespace navro {
namespace {

TEST(FormatTest, FillsPlaceholdersInOrder) {
  EXPECT_EQ(Format("File %s and/or %s not found.", {"a.pas", "a.dfm"}),
            "File a.pas and/or a.dfm not found.");
  EXPECT_EQ(Format("%s on line %d", {"Invalid binary value", 12}),
            "Invalid binary value on line 12");
  EXPECT_EQ(Format("''%s'' expected", {"="}), "''='' expected");
  EXPECT_EQ(Format("100%% %d", {-5}), "100% -5");
}

TEST(FormatTest, LeavesPlaceholdersWithoutArgumentsAndNeverRescansArguments) {
  // The inserted "%s" is not read again, and the second placeholder finds no argument left, so
  // both remain.
  EXPECT_EQ(Format("%s %s", {"%s"}), "%s %s");
  EXPECT_EQ(Format("%x", {}), "%x");
}

}  // namespace
}  // namespace navro
