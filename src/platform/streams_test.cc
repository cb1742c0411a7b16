#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "testing/test_util.h"

namespace navro {
namespace {

using testing::ScopedTempDir;

TEST(FileStreamTest, CreatesReplacesAndReadsFiles) {
  ScopedTempDir dir;
  std::string name = dir.File("f.bin");
  {
    FileStream out(name, FileStream::kCreate);
    out.Write(std::string("long old contents"));
  }
  {
    FileStream out(name, FileStream::kCreate);
    out.Write(std::string("new"));
  }
  FileStream in(name, FileStream::kOpenRead);
  EXPECT_EQ(in.Size(), 3);
  EXPECT_EQ(in.ReadToEnd(), "new");
}

TEST(FileStreamTest, ReportsFilesThatCannotBeOpenedOrCreated) {
  ScopedTempDir dir;
  try {
    FileStream in(dir.File("missing"), FileStream::kOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.File("missing"));
    EXPECT_STREQ(e.ClassName(), "EFOpenError");
  }
  EXPECT_THROW(FileStream(dir.path(), FileStream::kOpenRead), EFOpenError);
  try {
    FileStream out(dir.File("no/such/dir"), FileStream::kCreate);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + dir.File("no/such/dir"));
  }
}

TEST(FileStreamTest, AFullDiskIsAWriteError) {
  FileStream out("/dev/full", FileStream::kCreate);
  try {
    out.Write(std::string(10, 'x'));
    FAIL();
  } catch (const EWriteError& e) {
    EXPECT_STREQ(e.what(), "Stream write error");
  }
}

TEST(MemoryStreamTest, ReadsWhatWasWrittenAndFailsShortReads) {
  MemoryStream s;
  s.Write(std::string("abc"));
  s.SetPosition(1);
  char buf[2];
  s.ReadBuffer(buf, 2);
  EXPECT_EQ(std::string(buf, 2), "bc");
  EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);
  EXPECT_EQ(s.Bytes(), "abc");
}

}  // namespace
}  // namespace navro
