/*
 * Checks the text helpers at their limits, and with them the ASCII case folding, whose search
 * counts from 0 where Pos counts from 1.
 */
#include "common/short_string.h"

#include <gtest/gtest.h>

#include "common/case_folding.h"

namespace navro {
namespace {

TEST(ShortStringTest, CopyIsForgivingAtBothEnds) {
  EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
  EXPECT_EQ(Copy("abcdef", -5, 2), "ab");
  EXPECT_EQ(Copy("abcdef", 5, 100), "ef");
  EXPECT_EQ(Copy("abcdef", 7, 1), "");
  EXPECT_EQ(Copy("abcdef", 2, 0), "");
  EXPECT_EQ(Copy("abcdef", 2, -1), "");
}

TEST(ShortStringTest, PosCountsFromOneAndNeverFindsTheEmptyPart) {
  EXPECT_EQ(Pos(":", "object Form1: TForm1"), 13u);
  EXPECT_EQ(Pos("x", "abc"), 0u);
  EXPECT_EQ(Pos("", "abc"), 0u);
  EXPECT_EQ(Pos("A", "a"), 0u);
  // Without a second argument the capacity is 255.
  EXPECT_EQ(Cap(std::string(300, 'p')).size(), 255u);
  EXPECT_EQ(Cap("abc", 2), "ab");
}

TEST(CaseFoldingTest, OnlyLettersAToZChange) {
  EXPECT_EQ(UpperCase("unit Unit1; \xe9\xff_9"), "UNIT UNIT1; \xe9\xff_9");
  EXPECT_TRUE(SameTextAscii("  Private", "  PRIVATE"));
  EXPECT_FALSE(SameTextAscii("  private ", "  private"));
  // The blank before tform1 follows the nine letters of procedure, so its index is 9.
  EXPECT_EQ(FindIgnoringCase("procedure tform1.X", " TFORM1."), 9u);
  EXPECT_EQ(FindIgnoringCase("ab", "abc"), std::string_view::npos);
  EXPECT_EQ(FindIgnoringCase("abc", ""), std::string_view::npos);
  // The search starts at index 1, which passes over the match at 0 and finds the one at 2.
  EXPECT_EQ(FindIgnoringCase("a.a.", "A.", 1), 2u);
}

}  // namespace
}  // namespace navro
