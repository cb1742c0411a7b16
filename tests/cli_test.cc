// The command line through the real executable: arguments, checks, messages,
// answers on standard input and exit codes.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_util.h"

namespace navro {
namespace {

using testing::Box;
using testing::ReadFile;
using testing::RunNavroExe;
using testing::ScopedTempDir;
using testing::WriteFile;

// A box as the terminal shows it: caption and kind, the lines, the button.
const char kSyntax[] =
    "Syntax: NAVRO <SourceUnit> <TargetUnit> [PaletteTab]\n\nError: Invalid parameter.";

// An empty source name counts as missing, like no name at all. The syntax box goes to standard
// error with exit code 2, standard output stays empty, and the run leaves no file behind.
TEST(CliTest, MissingUnitNamesShowTheSyntax) {
  ScopedTempDir dir;
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"unit1"}, {"", "x"}}) {
    auto r = RunNavroExe(args, dir.path());
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, Box("Error", kSyntax));
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(testing::ListDir(dir.path()).empty());
}

// --res16 and --res32 stand only before the unit names, each at most once and
// not both; a wrong combination is a syntax error, and any other argument
// keeps its meaning (here: a file name that is not found).
TEST(CliTest, ResourceOptionsStandOnlyBeforeTheUnitNames) {
  // An option is only recognized in lower case, with two dashes and before the first unit name.
  // After --res16, the word --help is an ordinary unit name: alone it lacks a target and gives the
  // syntax message, while with "x" behind it the run looks for --help.pas. In the last row --res32
  // is the target name, so the missing source is what gets reported.
  struct Case {
    std::vector<std::string> args;
    std::string message;  // "" for the syntax message
  } cases[] = {
      {{"--res16", "--res32", "unit1", "panelx"}, ""},
      {{"--res32", "--res16", "unit1", "panelx"}, ""},
      {{"--res32", "--res32", "unit1", "panelx"}, ""},
      {{"--res16", "--res16", "unit1", "panelx"}, ""},
      {{"--res32", "--res32"}, ""},
      {{"--res32"}, ""},
      {{"--res16", "unit1"}, ""},
      {{"--res32", "unit1", "panelx"}, "File unit1.pas and/or unit1.dfm not found."},
      {{"--res16", "--help"}, ""},
      {{"--res16", "--help", "x"}, "File --help.pas and/or --help.dfm not found."},
      {{"--RES32", "x"}, "File --RES32.pas and/or --RES32.dfm not found."},
      {{"-res32", "x"}, "File -res32.pas and/or -res32.dfm not found."},
      {{"unit1", "--res32"}, "File unit1.pas and/or unit1.dfm not found."},
  };
  ScopedTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    auto r = RunNavroExe(c.args, dir.path());
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, Box("Error", c.message.empty() ? kSyntax : c.message));
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(testing::ListDir(dir.path()).empty());
}

// None of the sources exist, so the error message reveals which names the program derived. The
// last dot of the file name and what follows it give way to .pas and .dfm: a.b.c becomes a.b.pas,
// and a trailing dot just goes. A dot in a folder name does not count, and a name of 100
// characters is not shortened.
TEST(CliTest, SourceNamesFollowTheExtensionRule) {
  struct Case {
    std::string arg;
    std::string pas, dfm;
  } cases[] = {
      {"Form1", "Form1.pas", "Form1.dfm"},
      {"Form1.PAS", "Form1.pas", "Form1.dfm"},
      {"Form1.", "Form1.pas", "Form1.dfm"},
      {"a.b.c", "a.b.pas", "a.b.dfm"},
      {"dir.x/Form1", "dir.x/Form1.pas", "dir.x/Form1.dfm"},
      {"C:Form1", "C:Form1.pas", "C:Form1.dfm"},
      {std::string(100, 'p'), std::string(100, 'p') + ".pas", std::string(100, 'p') + ".dfm"},
  };
  ScopedTempDir dir;
  for (const Case& c : cases) {
    auto r = RunNavroExe({c.arg, "target"}, dir.path());
    EXPECT_EQ(r.exit_code, 2) << c.arg;
    EXPECT_EQ(r.err, Box("Error", "File " + c.pas + " and/or " + c.dfm + " not found.")) << c.arg;
  }
}

// The message is the same whichever half of the pair is missing, so each half is left alone once,
// and then a folder takes the place of the .pas file.
TEST(CliTest, EitherMissingSourceFileNamesBoth) {
  ScopedTempDir dir;
  WriteFile(dir.File("Form1.pas"), "unit Form1;");
  auto r = RunNavroExe({"Form1", "x"}, dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, Box("Error", "File Form1.pas and/or Form1.dfm not found."));
  std::filesystem::remove(dir.File("Form1.pas"));
  WriteFile(dir.File("Form1.dfm"), "x");
  r = RunNavroExe({"Form1", "x"}, dir.path());
  EXPECT_EQ(r.err, Box("Error", "File Form1.pas and/or Form1.dfm not found."));
  // A folder is not a file.
  std::filesystem::create_directory(dir.File("Form1.pas"));
  r = RunNavroExe({"Form1", "x"}, dir.path());
  EXPECT_EQ(r.err, Box("Error", "File Form1.pas and/or Form1.dfm not found."));
}

// A folder with a source pair whose files must stay as they are.
class SourcePairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_.File("unit1.pas"), pas_);
    WriteFile(dir_.File("unit1.dfm"), dfm_);
  }
  void ExpectSourcesUnchanged() {
    EXPECT_EQ(ReadFile(dir_.File("unit1.pas")), pas_);
    EXPECT_EQ(ReadFile(dir_.File("unit1.dfm")), dfm_);
  }
  ScopedTempDir dir_;
  const std::string pas_ = "unit Unit1;\r\n";
  // The form conversion refuses this content. A run that passes the argument and target checks
  // therefore ends with exit code 1, while one stopped by those checks ends with 2; the tests
  // below tell the two apart that way.
  const std::string dfm_ = "not a form file";
};

TEST_F(SourcePairTest, TheTargetMustNotBeTheSource) {
  // The link's text is resolved from the folder that holds the link, so the bare name is enough
  // here; the hard link below needs the full path. dfmlink.res makes the target's resource file,
  // not its unit, coincide with a source file.
  std::filesystem::create_symlink("unit1.pas", dir_.File("alias.pas"));
  std::filesystem::create_hard_link(dir_.File("unit1.pas"), dir_.File("hard.pas"));
  std::filesystem::create_symlink("unit1.dfm", dir_.File("dfmlink.res"));
  for (const char* target : {"unit1", "unit1.pas", "unit1.txt", "./unit1", "alias", "hard",
                             "dfmlink"}) {
    // The "y" would accept a replacement if one were offered. The exact match on the error text
    // shows that the question is not asked for these targets, although alias.pas and hard.pas
    // exist.
    auto r = RunNavroExe({"unit1", target}, dir_.path(), "y\n");
    EXPECT_EQ(r.exit_code, 2) << target;
    EXPECT_EQ(r.err, Box("Error", "Target unit = source unit.")) << target;
  }
  ExpectSourcesUnchanged();
}

TEST_F(SourcePairTest, AnExistingTargetIsReplacedOnlyAfterYes) {
  const std::string question_box =
      "Navro V2.02: Question\nold.pas already exists.\nAre you sure you want to replace it?\n"
      "Yes or No? [y/N] ";
  // Only y or yes in any letter case agrees, with or without a line end, CR LF included. End of
  // input, an empty line, a leading blank or an extra letter all mean no.
  struct Case {
    std::string input;
    bool replaces;
  } cases[] = {
      {"", false},        {"\n", false},     {"n\n", false},  {"no\n", false},
      {"yess\n", false},  {" y\n", false},   {"y\n", true},   {"Y\n", true},
      {"YES\r\n", true},  {"yes", true},
  };
  for (const Case& c : cases) {
    // Written anew for each case, because a run that was told yes may not leave the old content in
    // place.
    WriteFile(dir_.File("old.pas"), "keep me");
    auto r = RunNavroExe({"unit1", "old"}, dir_.path(), c.input);
    SCOPED_TRACE(c.input);
    if (c.replaces) {
      // The run goes on to the form conversion, which refuses this form file.
      EXPECT_EQ(r.exit_code, 1);
      // The answer is shown in its short form whatever was typed, so "YES" also appears as "y" and
      // a line break; those are the 2 bytes added to the length.
      EXPECT_EQ(r.err.substr(0, question_box.size() + 2), question_box + "y\n");
      EXPECT_NE(r.err.find("Invalid stream format."), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.exit_code, 2);
      EXPECT_EQ(r.err, question_box + "n\n" + Box("Warning", "Operation aborted."));
      EXPECT_EQ(ReadFile(dir_.File("old.pas")), "keep me");
    }
    ExpectSourcesUnchanged();
  }
}

// An existing new.res alone raises no question. Exit code 1 shows that the run went on to the
// conversion, where a declined question would have given 2.
TEST_F(SourcePairTest, OnlyTheTargetUnitItselfIsAskedAbout) {
  WriteFile(dir_.File("new.res"), "old resource");
  auto r = RunNavroExe({"unit1", "new"}, dir_.path());
  EXPECT_EQ(r.err.find("already exists"), std::string::npos);
  EXPECT_EQ(r.exit_code, 1);
}

TEST_F(SourcePairTest, AnInteractiveTerminalGetsThePromptWithNoAsDefault) {
  WriteFile(dir_.File("old.pas"), "keep me");
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  std::string err_path = dir_.File("stderr.txt");
  if (pid == 0) {
    // Standard error goes to a file while input and output stay on the terminal, so the echo of
    // the typed Enter cannot mix with the text checked below.
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Code 127 marks a failed setup and cannot be mistaken for the expected 2. _exit leaves at
    // once, without running the exit handlers the child inherited from the test process.
    if (err < 0 || ::dup2(err, 2) < 0 || ::chdir(dir_.path().c_str()) != 0) ::_exit(127);
    std::string exe = testing::NavroExe();
    ::execl(exe.c_str(), exe.c_str(), "unit1", "old", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_EQ(::write(master, "\n", 1), 1);  // Enter takes the default
  int status = 0;
  char buf[256];
  // Polls for the child's end and reads between polls. On Linux the read fails once the child has
  // closed its side of the terminal, which ends the loop before the child has been collected.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (::read(master, buf, sizeof buf) < 0) break;  // drain the terminal's echo
  }
  // Collects the child if the loop stopped on a failed read. If the loop already did so, this call
  // fails and status keeps the value from there, so the failure needs no handling.
  if (::waitpid(pid, &status, 0) < 0) {
  }
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::string err = ReadFile(err_path);
  // The warning follows the prompt directly: unlike with piped input, the program writes no "n"
  // and line break of its own after the answer.
  EXPECT_NE(err.find("Are you sure you want to replace it?\nYes or No? [y/N] Navro V2.02: Warning"),
            std::string::npos)
      << err;
  EXPECT_EQ(ReadFile(dir_.File("old.pas")), "keep me");
}

TEST_F(SourcePairTest, OtherFailuresEndInTheApplicationErrorReport) {
  auto r = RunNavroExe({"unit1", "panelx"}, dir_.path());
  EXPECT_EQ(r.exit_code, 1);
  // The text after "at " is not fixed by the test, so only this head and the closing lines are
  // compared.
  const std::string head = "Application Error: Error\nException EInvalidImage in\nmodule navro at ";
  EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
  EXPECT_NE(r.err.find(".\nInvalid stream format.\n\n[OK]\n"), std::string::npos) << r.err;
  EXPECT_FALSE(testing::PathExists(dir_.File("panelx.pas")));  // the scratch file is gone
  ExpectSourcesUnchanged();
}

TEST_F(SourcePairTest, ControlCharactersInMessagesAreShownEscaped) {
  // Byte 27 followed by [2J is the terminal sequence that clears the screen. The message must show
  // that byte as the four characters \x1B, while the printable rest stays as it is.
  std::string name = "evil\x1b[2J";
  auto r = RunNavroExe({name, "x"}, dir_.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, Box("Error", "File evil\\x1B[2J.pas and/or evil\\x1B[2J.dfm not found."));
}

}  // namespace
}  // namespace navro
