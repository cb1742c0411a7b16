// What stands under the names a run writes (the target unit, which first
// holds the scratch form text, and its resource file): links and files are
// replaced as names and never written through, so other files keep their
// bytes; folders, fifos and devices are left as they are and stop the run.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formconv/form_text.h"
#include "platform/memory_stream.h"
#include "testing/test_util.h"

namespace navro {
namespace {

namespace fs = std::filesystem;
using testing::ListDir;
using testing::ReadFile;
using testing::RunNavroExe;
using testing::RunResult;
using testing::ScopedTempDir;
using testing::WriteFile;

using Strings = std::vector<std::string>;

const Strings kArgs = {"unit1", "panelx", "Samples"};
const std::string kPrecious = "precious\n";

std::string QuestionBox() {
  return "Navro V2.02: Question\npanelx.pas already exists.\nAre you sure you want to replace "
         "it?\nYes or No? [y/N] ";
}

std::string ExpectedUnit() {
  return ReadFile(testing::FixturesDir() + "/worked-example/panelx.pas");
}

// The form text of a resource file's form stream.
std::string ResourceText(const std::string& res) {
  MemoryStream in(res), out;
  ObjectResourceToText(in, out);
  return out.Bytes();
}

bool IsRegularFile(const std::string& path) {
  return fs::is_regular_file(fs::symlink_status(path));
}

// A folder holding the example's source pair; each run also checks that the
// pair is unchanged.
class TargetLinksTest : public ::testing::Test {
 protected:
  TargetLinksTest() {
    for (const char* name : {"unit1.pas", "unit1.dfm"}) {
      WriteFile(dir_.File(name), ReadFile(testing::ExamplesDir() + "/" + name));
    }
  }

  RunResult Run(const std::string& input) {
    std::string pas = ReadFile(dir_.File("unit1.pas")), dfm = ReadFile(dir_.File("unit1.dfm"));
    RunResult r = RunNavroExe(kArgs, dir_.path(), input);
    EXPECT_EQ(ReadFile(dir_.File("unit1.pas")), pas);
    EXPECT_EQ(ReadFile(dir_.File("unit1.dfm")), dfm);
    return r;
  }

  // panelx.pas and panelx.res are new regular files holding the unit and the
  // resource of a good run.
  void ExpectConverted(const RunResult& r) {
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const char* name : {"panelx.pas", "panelx.res"}) {
      EXPECT_TRUE(IsRegularFile(dir_.File(name))) << name;
    }
    EXPECT_EQ(ReadFile(dir_.File("panelx.pas")), ExpectedUnit());
    EXPECT_EQ(ResourceText(ReadFile(dir_.File("panelx.res"))),
              ReadFile(testing::FixturesDir() + "/worked-example/panelx.txt"));
  }

  ScopedTempDir dir_;
};

// Both target names stand for other files; after Yes the names are replaced
// and the other files keep their bytes.
TEST_F(TargetLinksTest, LinkedTargetsAreReplacedAfterYesAndTheOtherFilesStay) {
  fs::create_directory(dir_.File("sub"));
  struct Case {
    std::string name;
    std::function<void(const std::string& to, const std::string& link)> make;
  } cases[] = {
      {"symbolic links",
       [](const std::string& to, const std::string& link) { fs::create_symlink(to, link); }},
      {"hard links",
       [this](const std::string& to, const std::string& link) {
         fs::create_hard_link(dir_.File(to), link);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_.File("sub/other.txt"), kPrecious);
    WriteFile(dir_.File("sub/other.res"), kPrecious);
    c.make("sub/other.txt", dir_.File("panelx.pas"));
    c.make("sub/other.res", dir_.File("panelx.res"));
    auto r = Run("y\n");
    EXPECT_EQ(r.err, QuestionBox() + "y\n");
    ExpectConverted(r);
    EXPECT_EQ(ReadFile(dir_.File("sub/other.txt")), kPrecious);
    EXPECT_EQ(ReadFile(dir_.File("sub/other.res")), kPrecious);
    EXPECT_EQ(ListDir(dir_.File("sub")), (Strings{"other.res", "other.txt"}));
    fs::remove(dir_.File("panelx.pas"));
    fs::remove(dir_.File("panelx.res"));
  }
}

TEST_F(TargetLinksTest, ALinkAnsweredNoStaysWithItsTarget) {
  WriteFile(dir_.File("other.txt"), kPrecious);
  WriteFile(dir_.File("other.res"), kPrecious);
  fs::create_symlink("other.txt", dir_.File("panelx.pas"));
  fs::create_symlink("other.res", dir_.File("panelx.res"));
  auto r = Run("n\n");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, QuestionBox() + "n\nNavro V2.02: Warning\nOperation aborted.\n[OK]\n");
  EXPECT_EQ(fs::read_symlink(dir_.File("panelx.pas")), "other.txt");
  EXPECT_EQ(fs::read_symlink(dir_.File("panelx.res")), "other.res");
  EXPECT_EQ(ReadFile(dir_.File("other.txt")), kPrecious);
  EXPECT_EQ(ReadFile(dir_.File("other.res")), kPrecious);
  EXPECT_EQ(ListDir(dir_.path()), (Strings{"other.res", "other.txt", "panelx.pas", "panelx.res",
                                           "unit1.dfm", "unit1.pas"}));
}

// A link that leads to no file counts as a missing target: no question, and
// the link is replaced while the place it points to is left as it was.
TEST_F(TargetLinksTest, ALinkToNoFileCountsAsMissingAndIsReplaced) {
  struct Case {
    std::string name;
    std::function<void(const std::string& path)> make;  // the place, or nothing
  } cases[] = {
      {"dangling", [](const std::string&) {}},
      {"to a folder", [](const std::string& path) { fs::create_directory(path); }},
      {"to a fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directory(dir_.File("elsewhere"));
    c.make(dir_.File("elsewhere/unit.pas"));
    c.make(dir_.File("elsewhere/unit.res"));
    fs::create_symlink("elsewhere/unit.pas", dir_.File("panelx.pas"));
    fs::create_symlink(dir_.File("elsewhere/unit.res"), dir_.File("panelx.res"));
    const Strings places = ListDir(dir_.File("elsewhere"));
    auto r = Run("");
    EXPECT_EQ(r.err, "");
    ExpectConverted(r);
    EXPECT_EQ(ListDir(dir_.File("elsewhere")), places);
    for (const char* name : {"elsewhere/unit.pas", "elsewhere/unit.res"}) {
      EXPECT_FALSE(IsRegularFile(dir_.File(name))) << name;
    }
    fs::remove_all(dir_.File("elsewhere"));
    fs::remove(dir_.File("panelx.pas"));
    fs::remove(dir_.File("panelx.res"));
  }
}

// Entries that are neither files nor links are not the run's to replace: the
// run ends in the file error of the name, and the entry stays.
TEST_F(TargetLinksTest, FoldersAndFifosUnderTheTargetNamesStopTheRun) {
  struct Case {
    std::string entry;  // panelx.pas or panelx.res
    bool fifo;
  } cases[] = {
      {"panelx.pas", false},
      {"panelx.pas", true},
      {"panelx.res", false},
      {"panelx.res", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry + (c.fifo ? " fifo" : " folder"));
    std::string path = dir_.File(c.entry);
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    } else {
      fs::create_directory(path);
    }
    auto r = Run("");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Exception EFCreateError in"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nCannot create file " + c.entry + ".\n"), std::string::npos) << r.err;
    EXPECT_EQ(c.fifo, fs::is_fifo(fs::symlink_status(path)));
    EXPECT_EQ(!c.fifo, fs::is_directory(fs::symlink_status(path)));
    EXPECT_EQ(ListDir(dir_.path()), (Strings{c.entry, "unit1.dfm", "unit1.pas"}));
    fs::remove(path);
  }
}

}  // namespace
}  // namespace navro
