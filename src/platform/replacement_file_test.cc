/*
 * Exercises the temporary-file-then-rename protocol on a real scratch folder. The tests write
 * through a ReplacementFile and then look at the folder from outside, by content and by listing,
 * since a stray temporary file would show only in the listing. Inner braces fix the moment the
 * destructor runs, and with it whether an uncommitted file is still pending or already removed.
 */
#include "platform/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/exceptions.h"
#include "testing/test_util.h"

namespace navro {
namespace {

using testing::ListDir;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

TEST(ReplacementFileTest, TargetChangesOnlyOnCommit) {
  ScopedTempDir dir;
  std::string target = dir.File("out.dfm");
  WriteFile(target, "old");
  {
    ReplacementFile file(target);
    file.Write(std::string("new"));
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(ListDir(dir.path()).size(), 2u);  // the temporary file beside it
    file.Commit();
  }
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"out.dfm"});
}

TEST(ReplacementFileTest, UncommittedFileLeavesNothingBehind) {
  ScopedTempDir dir;
  std::string target = dir.File("out.dfm");
  WriteFile(target, "old");
  {
    ReplacementFile file(target);
    file.Write(std::string("half"));
  }
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"out.dfm"});
  { ReplacementFile file(dir.File("new.dfm")); }
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"out.dfm"});
}

TEST(ReplacementFileTest, LinkIsReplacedAndItsFileKept) {
  ScopedTempDir dir;
  WriteFile(dir.File("real.dfm"), "pointed to");
  // The link text is relative, so it resolves in the link's own folder, where real.dfm lies.
  ASSERT_EQ(::symlink("real.dfm", dir.File("link.dfm").c_str()), 0);
  ReplacementFile file(dir.File("link.dfm"));
  file.Write(std::string("new"));
  file.Commit();
  EXPECT_EQ(ReadFile(dir.File("real.dfm")), "pointed to");
  EXPECT_EQ(ReadFile(dir.File("link.dfm")), "new");
  char buffer[16];
  // readlink fails on anything but a symbolic link, so a negative result proves that an ordinary
  // file now stands where the link was.
  EXPECT_LT(::readlink(dir.File("link.dfm").c_str(), buffer, sizeof buffer), 0);
}

TEST(ReplacementFileTest, ReportsTargetsThatCannotBeWritten) {
  ScopedTempDir dir;
  try {
    // The folder no/such does not exist, so the constructor itself throws, before a byte is
    // written.
    ReplacementFile file(dir.File("no/such/out.dfm"));
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + dir.File("no/such/out.dfm"));
  }
  // A folder of the target's name cannot be replaced by a file.
  ASSERT_EQ(::mkdir(dir.File("taken").c_str(), 0777), 0);
  WriteFile(dir.File("taken/keep"), "x");
  ReplacementFile file(dir.File("taken"));
  file.Write(std::string("new"));
  EXPECT_THROW(file.Commit(), EFCreateError);
  EXPECT_EQ(ReadFile(dir.File("taken/keep")), "x");
}

}  // namespace
}  // namespace navro
