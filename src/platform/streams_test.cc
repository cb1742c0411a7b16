/*
 * Checks file and memory streams through the shared Stream calls, above all how RemainingSize,
 * which is a hint, and ReadToEnd, which must find the true end even when the hint is missing or
 * too small, work together. File tests use a scratch folder or special files such as a pipe,
 * /dev/full and /proc. Writers sit in inner blocks where the file must be closed before its name
 * is opened again or its bytes are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#if defined(__unix__)
#include <sys/stat.h>
#endif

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
    // Shorter than the old contents, so leftover bytes would show in the size of 3.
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
  // A folder exists but is no file to read, so opening it must fail like a missing name.
  EXPECT_THROW(FileStream(dir.path(), FileStream::kOpenRead), EFOpenError);
  try {
    FileStream out(dir.File("no/such/dir"), FileStream::kCreate);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + dir.File("no/such/dir"));
  }
}

TEST(FileStreamTest, OpenWriteWritesOverAnExistingFileAndTruncateCutsIt) {
  ScopedTempDir dir;
  std::string name = dir.File("f.txt");
  testing::WriteFile(name, "0123456789");
  {
    FileStream out(name, FileStream::kOpenWrite);
    out.Write(std::string("abc"));
  }
  EXPECT_EQ(testing::ReadFile(name), "abc3456789");
  {
    FileStream out(name, FileStream::kOpenWrite);
    out.Write(std::string("xy"));
    // Truncate cuts at the current position, here 2, so the remaining "c3456789" goes.
    out.Truncate();
  }
  EXPECT_EQ(testing::ReadFile(name), "xy");
  {
    FileStream out(name, FileStream::kOpenWrite);
    out.Write(std::string("longer"));
    out.Truncate();
  }
  EXPECT_EQ(testing::ReadFile(name), "longer");
  try {
    FileStream out(dir.File("missing"), FileStream::kOpenWrite);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.File("missing"));
  }
  EXPECT_FALSE(testing::PathExists(dir.File("missing")));
}

TEST(FileStreamTest, AFullDiskIsAWriteError) {
  // On Linux /dev/full opens normally and refuses each write for lack of space.
  FileStream out("/dev/full", FileStream::kOpenWrite);
  try {
    out.Write(std::string(10, 'x'));
    FAIL();
  } catch (const EWriteError& e) {
    EXPECT_STREQ(e.what(), "Stream write error");
  }
}

// Bytes 0, 1, ... 250, 0, 1, ...: no two blocks of a long read look alike.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  // 251 does not divide the block size: offset 65536 holds 65536 % 251 = 25, not 0, so a block
  // read twice or put in the wrong place shows.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

TEST(FileStreamTest, ReadToEndTakesTheRestFromThePositionAndTellsTheRemainingSize) {
  ScopedTempDir dir;
  std::string name = dir.File("f.bin");
  std::string bytes = Pattern(300000);
  testing::WriteFile(name, bytes);
  for (size_t skip : {size_t{0}, size_t{1}, size_t{65536}, bytes.size()}) {
    FileStream in(name, FileStream::kOpenRead);
    std::string head(skip, '\0');
    in.ReadBuffer(head.data(), skip);
    EXPECT_EQ(in.RemainingSize(), static_cast<int64_t>(bytes.size() - skip));
    // With skip 0, ReadToEnd asks for 300001 bytes and gets 300000; that short read marks the end,
    // and the buffer need not grow.
    EXPECT_EQ(in.ReadToEnd(), bytes.substr(skip)) << skip;
    EXPECT_EQ(in.RemainingSize(), 0);
    EXPECT_EQ(in.ReadToEnd(), "");
  }
  FileStream out(dir.File("g.bin"), FileStream::kCreate);
  out.Write(bytes);
  EXPECT_EQ(out.RemainingSize(), 0);
}

#if defined(__unix__)
// A pipe has no size: the stream says so, and reads still find the end.
TEST(FileStreamTest, ReadToEndReadsAPipeOfUnknownSize) {
  ScopedTempDir dir;
  std::string name = dir.File("fifo");
  ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
  std::string bytes = Pattern(1 << 20 | 12345);  // several doublings of the buffer
  // Opening a fifo blocks until the other end is opened too, and a pipe normally holds far less
  // than this pattern, so writer and reader need separate threads.
  std::thread writer([&] {
    FileStream out(name, FileStream::kOpenWrite);
    out.Write(bytes);
  });
  std::string got;
  {
    FileStream in(name, FileStream::kOpenRead);
    EXPECT_EQ(in.RemainingSize(), -1);
    // The buffer goes from 65536 bytes through five doublings to 2097152; the last read asks for
    // 1048576 bytes and gets 12345, which ends the loop.
    got = in.ReadToEnd();
  }
  writer.join();
  EXPECT_EQ(got, bytes);
}

// Writing never goes through a symbolic link: kCreate replaces the link,
// kOpenWrite refuses it; the file it points to keeps its bytes.
TEST(FileStreamTest, WritersDoNotFollowSymbolicLinks) {
  ScopedTempDir dir;
  std::string target = dir.File("target"), link = dir.File("link");
  testing::WriteFile(target, "precious");
  ASSERT_EQ(::symlink("target", link.c_str()), 0);
  EXPECT_THROW(FileStream(link, FileStream::kOpenWrite), EFOpenError);
  {
    FileStream out(link, FileStream::kCreate);
    out.Write(std::string("new"));
  }
  struct stat st;
  // lstat looks at the name itself; stat would follow a link and report a regular file either way.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(testing::ReadFile(link), "new");
  EXPECT_EQ(testing::ReadFile(target), "precious");
}
#endif

#if defined(__linux__)
// Files of the proc file system call themselves empty and yet have text.
TEST(FileStreamTest, ReadToEndReadsPastASizeThatIsTooSmall) {
  FileStream in("/proc/self/status", FileStream::kOpenRead);
  EXPECT_EQ(in.RemainingSize(), 0);
  // The announced size of 0 gives a buffer of 1 byte; it fills, so the buffer grows to 65537 bytes
  // and reading goes on.
  std::string text = in.ReadToEnd();
  EXPECT_EQ(text.substr(0, 5), "Name:");
  EXPECT_NE(text.find("\nPid:"), std::string::npos);
}
#endif

TEST(MemoryStreamTest, ReadToEndAndRemainingSizeFollowThePosition) {
  MemoryStream s(Pattern(100000));
  s.SetPosition(99990);
  EXPECT_EQ(s.RemainingSize(), 10);
  EXPECT_EQ(s.ReadToEnd(), Pattern(100000).substr(99990));
  // A position behind the end is allowed; the remaining size is then 0, not negative.
  s.SetPosition(200000);
  EXPECT_EQ(s.RemainingSize(), 0);
  EXPECT_EQ(s.ReadToEnd(), "");
}

TEST(MemoryStreamTest, ManySmallWritesAndWritesBehindTheEnd) {
  MemoryStream s;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    std::string piece = std::to_string(i);
    s.Write(piece);
    expected += piece;
  }
  EXPECT_EQ(s.Bytes(), expected);
  s.SetPosition(3);
  s.Write(std::string("xy"));
  // The digits 012345 at the start become 012xy5; the length stays the same.
  expected.replace(3, 2, "xy");
  EXPECT_EQ(s.Bytes(), expected);
  // A write behind the end fills the space between with zero bytes.
  s.SetPosition(expected.size() + 2);
  s.Write(std::string("z"));
  expected.append(2, '\0').append("z");
  EXPECT_EQ(s.Bytes(), expected);
  EXPECT_EQ(s.Position(), expected.size());
}

TEST(MemoryStreamTest, ReadsWhatWasWrittenAndFailsShortReads) {
  MemoryStream s;
  s.Write(std::string("abc"));
  s.SetPosition(1);
  char buf[2];
  s.ReadBuffer(buf, 2);
  EXPECT_EQ(std::string(buf, 2), "bc");
  // The position is now 3, the end, so Read returns 0 of the 1 byte wanted.
  EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);
  EXPECT_EQ(s.Bytes(), "abc");
}

}  // namespace
}  // namespace navro
