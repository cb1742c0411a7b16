// Telling form text from a binary form file by the file's first word.
#include "formconv/form_file_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace navro {
namespace {

TEST(FormFileKindTest, TellsFormTextByItsFirstWord) {
  struct Row {
    std::string content;
    bool is_text;
  } rows[] = {
      {"object Form1: TForm1\r\nend\r\n", true},
      {"OBJECT Form1: TForm1", true},
      {"inherited Form2: TForm2", true},
      {"Inline Frame1: TFrame1", true},
      {"\xEF\xBB\xBF"
       "object Form1: TForm1",
       true},                                     // byte order mark
      {" \t\r\n\x01object Form1: TForm1", true},  // blanks first
      {"\xEF\xBB\xBF  object", true},             // the word alone
      {"objects Form1: TForm1", false},           // a longer word
      {"object_ Form1", false},
      {"object1", false},
      {"obj", false},
      {"", false},
      {"\xEF\xBB\xBF", false},
      {"\xEF\xBB"
       "object",
       false},                                    // a partial byte order mark
      {"\xFF\x0A\x00TFORM1\x00\x30\x10", false},  // a binary form file
      {std::string("\0object", 7), false},        // a 0 byte is no blank
      {"end", false},
      {"unit Unit1;", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.content);
    EXPECT_EQ(IsFormText(row.content), row.is_text);
  }
}

TEST(FormFileKindTest, TellsABinaryFormFileWhoseLineEndsWereConverted) {
  struct Row {
    std::string content;
    bool converted;
  } rows[] = {
      {std::string("\xFF\x0D\x0A\x00TFORM1\x00", 11), true},
      {std::string("\xFF\x0A\x00TFORM1\x00\x30\x10", 11), false},  // as it should be
      {"\xFF\x0D\x0A", false},                                     // too short to tell
      {std::string("\xFF\x0D\x0A\x01", 4), false},
      {"object Form1: TForm1\r\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.content);
    EXPECT_EQ(HasConvertedLineEnds(row.content), row.converted);
  }
}

}  // namespace
}  // namespace navro
