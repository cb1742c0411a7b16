/*
 * Pins down the two name rules on plain strings: how an extension is replaced or appended, and
 * which text counts as the file name when separators of different systems occur.
 */
#include <gtest/gtest.h>

#include "platform/file_system.h"

namespace navro {
namespace {

TEST(ChangeFileExtTest, ReplacesOrAppendsTheExtension) {
  // The scan runs from the end, so in "C:\my.dir\Form1" the last backslash stops it before the
  // folder's dot and ".pas" is appended; in ".hidden" the dot at index 0 makes the whole name the
  // old extension.
  struct Case {
    const char* name;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"Form1", ".pas", "Form1.pas"},
      {"Form1.PAS", ".pas", "Form1.pas"},
      {"Form1.txt", ".pas", "Form1.pas"},
      {"Form1.", ".pas", "Form1.pas"},
      {"a.b.c", ".pas", "a.b.pas"},
      {"C:\\my.dir\\Form1", ".pas", "C:\\my.dir\\Form1.pas"},
      {"C:Form1", ".pas", "C:Form1.pas"},
      {"dir.x/Form1", ".pas", "dir.x/Form1.pas"},  // "/" stops the scan as well
      {"./unit1", ".dfm", "./unit1.dfm"},
      {"unit1.pas", ".dfm", "unit1.dfm"},
      {"panelx.pas", ".res", "panelx.res"},
      {"panelx.pas", "", "panelx"},
      {"", ".pas", ".pas"},
      {".hidden", ".pas", ".pas"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChangeFileExt(c.name, c.ext), c.expected) << c.name;
  }
}

TEST(ChangeFileExtTest, KeepsLongNamesWhole) {
  // With no dot or separator to stop at, the scan passes all 300 characters, and the result has
  // 304.
  std::string name(300, 'a');
  EXPECT_EQ(ChangeFileExt(name, ".pas"), name + ".pas");
}

TEST(ExtractFileNameTest, TakesTheTextAfterTheLastSeparator) {
  EXPECT_EQ(ExtractFileName("panelx.pas"), "panelx.pas");
  EXPECT_EQ(ExtractFileName("dir/sub/panelx.pas"), "panelx.pas");
  EXPECT_EQ(ExtractFileName("C:\\dir\\panelx.pas"), "panelx.pas");
  EXPECT_EQ(ExtractFileName("C:panelx"), "panelx");
  EXPECT_EQ(ExtractFileName("dir/"), "");
}

}  // namespace
}  // namespace navro
