/*
 * A table of small in-memory lists fixes how FindLine matches and bounds its range. A fixture with
 * a temporary directory then drives misses under lfMustExist, since that path writes to stderr,
 * touches files and throws. The last test follows the section end through deletions made by
 * DeleteFoundLine.
 */
#include "unitconv/line_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "testing/test_util.h"

namespace navro {
namespace {

using testing::PathExists;
using testing::ScopedTempDir;
using testing::WriteFile;

// Each element becomes one line through Add, so a text's position in the braces is the index that
// FindLine returns.
LineList MakeLines(const std::vector<std::string>& texts) {
  LineList lines;
  for (const std::string& text : texts) lines.Add(text);
  return lines;
}

TEST(LineSearchTest, FindLineMatchesByFlagsWithinTheRange) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string key;
    int first, last;
    unsigned flags;
    int expected;
  } cases[] = {
      {"contained key in other letter case", {"uses", "UNIT Unit1;"}, "unit ", 0, 1, 0, 1},
      {"a comment above the heading comes first",
       {"{ unit of work }", "unit Unit1;"},
       "unit ",
       0,
       1,
       0,
       0},
      {"contained key does not match a shorter line", {"uni", "unit"}, "unit ", 0, 1, 0, -1},
      {"whole line ignores letter case", {"  PRIVATE"}, "  private", 0, 0, lfWholeLine, 0},
      {"whole line refuses a trailing blank",
       {"  private ", "private", "  private"},
       "  private",
       0,
       2,
       lfWholeLine,
       2},
      {"whole line refuses other indentation", {"    private"}, "  private", 0, 0, lfWholeLine, -1},
      {"the first match wins", {"a end.", "end.", "end."}, "end.", 0, 2, lfWholeLine, 1},
      {"range ends are included", {"x", "key", "x", "key"}, "key", 1, 1, 0, 1},
      {"lines before first are not examined", {"key", "x", "key"}, "key", 1, 2, 0, 2},
      {"lines after last are not examined", {"x", "x", "key"}, "key", 0, 1, 0, -1},
      {"first beyond last examines nothing", {"key", "key"}, "key", 1, 0, 0, -1},
      {"an empty key matches no line", {"", "x"}, "", 0, 1, 0, -1},
      {"an empty key does not match an empty line whole", {""}, "", 0, 0, lfWholeLine, -1},
      {"only a to z fold", {"\xE4nd", "\xC4ND"}, "\xC4nd", 0, 1, 0, 1},
      {"punctuation and blanks count as they are",
       {"{$R *.dfm}", "{$R  *.DFM}"},
       "{$R *.DFM}",
       0,
       1,
       lfWholeLine,
       0},
  };
  // An empty job is enough: no case sets lfMustExist, so the report that reads the unit names is
  // not reached.
  JobFields job;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineList lines = MakeLines(c.lines);
    UnitEditor editor(lines, job);
    EXPECT_EQ(editor.FindLine(c.key, c.first, c.last, c.flags), c.expected);
  }
}

class LineSearchReportTest : public ::testing::Test {
 protected:
  LineSearchReportTest() {
    // SourceUnit appears only in the message. TargetUnit decides which file is deleted: its
    // extension is swapped, so panelx.pas leads to panelx.res in the temporary directory.
    job_.SourceUnit = "UNIT1.pas";
    job_.TargetUnit = dir_.File("panelx.pas");
  }

  // Runs the search, which must report and abort; returns what it showed.
  std::string ExpectReport(const std::string& key, int first, int last, unsigned flags) {
    UnitEditor editor(lines_, job_);
    ::testing::internal::CaptureStderr();
    // The exception comes last, after the message and the deletion, so the captured text is
    // complete once it has been caught.
    EXPECT_THROW(editor.FindLine(key, first, last, flags), EAbort);
    return ::testing::internal::GetCapturedStderr();
  }

  ScopedTempDir dir_;
  JobFields job_;
  LineList lines_ = MakeLines({"unit Unit1;", "  private ", "private"});
};

TEST_F(LineSearchReportTest, ReportNamesTheKeyInCapitalsAndDeletesTheResource) {
  WriteFile(dir_.File("panelx.res"), "res");
  WriteFile(dir_.File("panelx.pas"), "pas");
  EXPECT_EQ(ExpectReport("  private", 0, 2, lfMustExist | lfWholeLine),
            "Navro V2.02: Error\nLine \"  PRIVATE\" not found in UNIT1.pas.\n[OK]\n");
  EXPECT_FALSE(PathExists(dir_.File("panelx.res")));
  // Only the resource goes; the unit is not this stage's to remove.
  EXPECT_TRUE(PathExists(dir_.File("panelx.pas")));
}

TEST_F(LineSearchReportTest, EmptyRangeIsReportedAndAMissingResourceIsNoError) {
  EXPECT_EQ(ExpectReport("unit ", 1, 0, lfMustExist),
            "Navro V2.02: Error\nLine \"UNIT \" not found in UNIT1.pas.\n[OK]\n");
}

TEST_F(LineSearchReportTest, LongKeysAreReportedWhole) {
  std::string key(300, 'k');
  // The quotes on both sides of the 300 capitals show that neither end of the key was cut.
  std::string report = ExpectReport(key, 0, 2, lfMustExist);
  EXPECT_NE(report.find("\"" + std::string(300, 'K') + "\""), std::string::npos);
}

TEST(LineSearchTest, DeleteFoundLineKeepsTheSectionEndOnItsLine) {
  JobFields job;
  LineList lines = MakeLines({"a", "b", "c", "  private"});
  UnitEditor editor(lines, job);
  editor.set_section_end(3);
  EXPECT_EQ(editor.DeleteFoundLine(-1), -1);
  EXPECT_EQ(lines.Count(), 4);
  EXPECT_EQ(editor.section_end(), 3);
  // Removing "b" moves "c" from 2 to 1 and "  private" from 3 to 2, so the section end has to drop
  // from 3 to 2 as well.
  EXPECT_EQ(editor.DeleteFoundLine(1), 1);
  EXPECT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines.Get(1), "c");
  EXPECT_EQ(editor.section_end(), 2);
  EXPECT_EQ(lines.Get(editor.section_end()), "  private");
}

}  // namespace
}  // namespace navro
