// navro-form through the real executable: its commands on real files, the
// pass-through of either kind, standard input, several files into a folder,
// failures that leave no file behind; binary forms in a real git repository;
// and the round trip over the bundled example and the corpus.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testing/test_util.h"

namespace navro {
namespace {

using testing::ExamplesDir;
using testing::ListDir;
using testing::ReadFile;
using testing::Replaced;
using testing::RunResult;
using testing::ScopedTempDir;
using testing::WriteFile;

RunResult RunNavroForm(const std::vector<std::string>& args, const std::string& cwd,
                       const std::string& input = "") {
  return testing::RunProgram(testing::NavroFormExe(), args, cwd, input);
}

const std::string& ExampleDfm() {
  static const std::string bytes = ReadFile(ExamplesDir() + "/unit1.dfm");
  return bytes;
}
const std::string& ExampleText() {
  static const std::string text = ReadFile(ExamplesDir() + "/unit1.txt");
  return text;
}

// The resource file of a real run on the bundled example: panelx.res, 16-bit
// or 32-bit as `option` forces it.
std::string ExampleResource(const std::string& option) {
  ScopedTempDir dir;
  for (const char* name : {"unit1.pas", "unit1.dfm"})
    WriteFile(dir.File(name), ReadFile(ExamplesDir() + "/" + name));
  RunResult r = testing::RunNavroExe({option, "unit1", "panelx", "Samples"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return ReadFile(dir.File("panelx.res"));
}

// An entry of a 32-bit resource file: type 10 given by number, the ordinal
// `name`, `data` padded to four bytes.
std::string Entry32(int name, const std::string& data) {
  std::string entry = testing::LittleEndian(data.size(), 4) + testing::LittleEndian(32, 4) +
                      testing::LittleEndian(0x000AFFFF, 4) +
                      testing::LittleEndian(0xFFFF | static_cast<uint64_t>(name) << 16, 4) +
                      std::string(16, '\0') + data;
  return entry.append((4 - data.size() % 4) % 4, '\0');
}

// A property line that is not "name = value".
const char kBadText[] = "object Form1: TForm1\r\n  Left 200\r\nend\r\n";

struct CommandCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;  // standard input
  int exit_code;
  std::string out;  // the whole of standard output
  std::string err;  // a part of standard error; empty: nothing on it
  // Files the run leaves besides those of the folder it starts in, with their
  // contents, "sub/" for the folder inside; nothing else may be there.
  std::map<std::string, std::string> new_files;
  // Files of the start whose contents change.
  std::map<std::string, std::string> changed_files;
};

TEST(NavroFormTest, CommandsConvertCheckAndFailCleanly) {
  const std::string dfm = ExampleDfm(), text = ExampleText();
  const std::string bad_dfm = dfm.substr(0, 60);  // ends inside the form stream
  const std::string bom_text = "\xEF\xBB\xBF" + text;
  // The example as a text transfer leaves it: every LF byte became CR LF.
  const std::string crlf_dfm = testing::ReplacedAll(dfm, "\n", "\r\n");
  const std::string crlf_message =
      " is damaged: its line ends were converted (CR LF for LF), as a text transfer does to a "
      "binary file; check it out again as binary.\n";
  // What navro writes for the example, and 32-bit files of other contents:
  // its empty entry alone; cut inside the form's entry; an entry that is no
  // form (its data lacks the signature) and two forms, the first one taken.
  const std::string res16 = ExampleResource("--res16"), res32 = ExampleResource("--res32");
  const std::string component_text =
      ReadFile(testing::FixturesDir() + "/worked-example/panelx.txt");
  const std::string empty_entry = res32.substr(0, 32);
  const std::string tb_form = std::string("TPF0\x02TB\x00\x00\x00", 10);
  const std::string three_entries =
      empty_entry + Entry32(1, "abcd") + Entry32(2, tb_form) + res32.substr(32);
  const std::map<std::string, std::string> start = {{"a.dfm", dfm},
                                                    {"b.txt", text},
                                                    {"bad.dfm", bad_dfm},
                                                    {"bad.txt", kBadText},
                                                    {"bom.txt", bom_text},
                                                    {"crlf.dfm", crlf_dfm},
                                                    {"old.dfm", "keep"},
                                                    {"old.txt", "keep"},
                                                    {"panelx.res", res32},
                                                    {"empty.res", empty_entry},
                                                    {"cut.res", res32.substr(0, 100)},
                                                    {"three.res", three_entries}};
  const std::string summary = ": binary form file, object Form1: TForm1, 4 objects\n";
  const std::vector<CommandCase> cases = {
      {"text of a binary file", {"text", "a.dfm"}, "", 0, text, "", {}, {}},
      {"text of text passes through", {"text", "b.txt"}, "", 0, text, "", {}, {}},
      {"binary of a binary file passes through", {"binary", "a.dfm"}, "", 0, dfm, "", {}, {}},
      {"binary of text behind a byte order mark", {"binary", "bom.txt"}, "", 0, dfm, "", {}, {}},
      {"text keeps a byte order mark", {"text", "bom.txt"}, "", 0, bom_text, "", {}, {}},
      {"binary replaces an output",
       {"binary", "b.txt", "-o", "old.dfm"},
       "",
       0,
       "",
       "",
       {},
       {{"old.dfm", dfm}}},
      {"text from standard input", {"text", "-"}, dfm, 0, text, "", {}, {}},
      {"binary from standard input",
       {"binary", "-", "-o", "new.dfm"},
       text,
       0,
       "",
       "",
       {{"new.dfm", dfm}},
       {}},
      {"several files into a folder",
       {"text", "a.dfm", "b.txt", "-o", "sub"},
       "",
       0,
       "",
       "",
       {{"sub/a.txt", text}, {"sub/b.txt", text}},
       {}},
      {"a failure leaves the others converted",
       {"binary", "b.txt", "bad.txt", "a.dfm", "-o", "sub"},
       "",
       1,
       "",
       "navro-form: bad.txt: ''='' expected on line 2\n",
       {{"sub/b.dfm", dfm}, {"sub/a.dfm", dfm}},
       {}},
      {"a missing file",
       {"text", "none.dfm"},
       "",
       1,
       "",
       "navro-form: none.dfm: Cannot open file none.dfm\n",
       {},
       {}},
      {"a damaged binary file leaves no output",
       {"text", "bad.dfm", "-o", "new.txt"},
       "",
       1,
       "",
       "navro-form: bad.dfm: Stream read error\n",
       {},
       {}},
      {"a damaged file keeps the old output",
       {"binary", "bad.txt", "-o", "old.dfm"},
       "",
       1,
       "",
       "bad.txt: ''='' expected on line 2",
       {},
       {}},
      {"line ends converted by a text transfer",
       {"check", "crlf.dfm"},
       "",
       1,
       "",
       "navro-form: crlf.dfm: Form file crlf.dfm" + crlf_message,
       {},
       {}},
      {"its text is not written",
       {"text", "crlf.dfm", "-o", "new.txt"},
       "",
       1,
       "",
       "navro-form: crlf.dfm: Form file crlf.dfm" + crlf_message,
       {},
       {}},
      {"no resource passes as binary",
       {"binary", "old.txt", "-o", "new.dfm"},
       "",
       1,
       "",
       "navro-form: old.txt: Invalid stream format\n",
       {},
       {}},
      {"check reports each file",
       {"check", "a.dfm", "bad.txt", "-"},
       text,
       1,
       "a.dfm" + summary + "standard input: form text, object Form1: TForm1, 4 objects\n",
       "navro-form: bad.txt: ''='' expected on line 2\n",
       {},
       {}},
      {"two outputs of one name",
       {"text", "a.dfm", "sub/../a.dfm", "-o", "sub"},
       "",
       1,
       "",
       "navro-form: sub/../a.dfm: another file was written to sub/a.txt already\n",
       {{"sub/a.txt", text}},
       {}},
      {"several files need a folder",
       {"text", "a.dfm", "b.txt", "-o", "none"},
       "",
       1,
       "",
       "navro-form: none: no such folder",
       {},
       {}},
      {"no command", {}, "", 1, "", "navro-form: no command given\n", {}, {}},
      {"no file", {"binary", "-o", "x.dfm"}, "", 1, "", "no form file given", {}, {}},
      {"several files to standard output",
       {"text", "a.dfm", "b.txt"},
       "",
       1,
       "",
       "several files need -o DIR",
       {},
       {}},
      {"an unknown option", {"text", "-x", "a.dfm"}, "", 1, "", "unknown option '-x'", {}, {}},
      {"version", {"--version"}, "", 0, "navro-form V2.02\n", "", {}, {}},
      // 32-bit resource files: their form resource as a binary form file.
      {"text of navro's 32-bit resource file",
       {"text", "panelx.res"},
       "",
       0,
       component_text,
       "",
       {},
       {}},
      {"binary of it is the 16-bit form file", {"binary", "panelx.res"}, "", 0, res16, "", {}, {}},
      {"check of it",
       {"check", "panelx.res"},
       "",
       0,
       "panelx.res: 32-bit resource file, object Panel1: TPanel1, 3 objects\n",
       "",
       {},
       {}},
      {"the first form resource of several, past one that is none",
       {"text", "three.res"},
       "",
       0,
       "object TB\r\nend\r\n",
       "",
       {},
       {}},
      {"a 32-bit file without a form resource",
       {"check", "empty.res"},
       "",
       1,
       "",
       "navro-form: empty.res: No form resource in the 32-bit resource file\n",
       {},
       {}},
      {"a damaged 32-bit file leaves no output",
       {"binary", "cut.res", "-o", "new.dfm"},
       "",
       1,
       "",
       "navro-form: cut.res: Damaged 32-bit resource file: the entry at offset 32 reaches past "
       "the end of the file\n",
       {},
       {}},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    for (const auto& [name, bytes] : start) WriteFile(dir.File(name), bytes);
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0777), 0);

    RunResult r = RunNavroForm(c.args, dir.path(), c.input);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_TRUE(r.out == c.out) << "standard output:\n" << r.out;
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    std::vector<std::string> expected_top, expected_sub;
    for (const auto& [name, bytes] : start) expected_top.push_back(name);
    expected_top.push_back("sub");
    for (const auto& [name, bytes] : c.new_files) {
      (name.starts_with("sub/") ? expected_sub : expected_top)
          .push_back(name.starts_with("sub/") ? name.substr(4) : name);
      EXPECT_TRUE(ReadFile(dir.File(name)) == bytes) << name;
    }
    std::sort(expected_top.begin(), expected_top.end());
    std::sort(expected_sub.begin(), expected_sub.end());
    EXPECT_EQ(ListDir(dir.path()), expected_top);  // no temporary file either
    EXPECT_EQ(ListDir(dir.File("sub")), expected_sub);
    for (const auto& [name, bytes] : start) {
      auto changed = c.changed_files.find(name);
      EXPECT_TRUE(ReadFile(dir.File(name)) ==
                  (changed == c.changed_files.end() ? bytes : changed->second))
          << name;
    }
  }
}

TEST(NavroFormTest, BinaryIsNotWrittenToATerminal) {
  ScopedTempDir dir;
  WriteFile(dir.File("b.txt"), ExampleText());
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
    std::string exe = testing::NavroFormExe();
    ::execl(exe.c_str(), exe.c_str(), "binary", "b.txt", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string shown;
  char buffer[256];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(shown.find("not written to a terminal"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("TPF0"), std::string::npos);
}

// git with the repository's own settings only.
RunResult Git(const std::vector<std::string>& args, const std::string& repo) {
  std::vector<std::string> all = {"-c", "core.pager=cat",      "-c", "color.ui=never",
                                  "-c", "commit.gpgsign=false"};
  all.insert(all.end(), args.begin(), args.end());
  return testing::RunProgram("git", all, repo);
}

// The lines of a diff that add or remove a line, without the file headers.
std::vector<std::string> ChangedLines(const std::string& diff) {
  std::vector<std::string> lines;
  std::istringstream in(diff);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("+++") || line.starts_with("---")) continue;
    if (line.starts_with("+") || line.starts_with("-")) lines.push_back(line);
  }
  return lines;
}

TEST(NavroFormTest, GitDiffShowsTheChangedPropertyOfABinaryForm) {
  if (Git({"--version"}, ".").exit_code != 0) GTEST_SKIP() << "git is not installed";
  ScopedTempDir repo;
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"init", "-q"},
           {"config", "user.name", "Test"},
           {"config", "user.email", "test@example.org"},
           {"config", "diff.dfm.textconv", "'" + testing::NavroFormExe() + "' text"}}) {
    ASSERT_EQ(Git(args, repo.path()).exit_code, 0);
  }
  WriteFile(repo.File(".gitattributes"), "*.dfm diff=dfm\n");
  WriteFile(repo.File("unit1.dfm"), ExampleDfm());
  ASSERT_EQ(Git({"add", ".gitattributes", "unit1.dfm"}, repo.path()).exit_code, 0);
  ASSERT_EQ(Git({"commit", "-q", "-m", "form"}, repo.path()).exit_code, 0);

  // The user's round: to text, one property edited, back to binary.
  ScopedTempDir work;
  ASSERT_EQ(
      RunNavroForm({"text", repo.File("unit1.dfm"), "-o", "unit1.txt"}, work.path()).exit_code, 0);
  WriteFile(work.File("unit1.txt"),
            Replaced(ReadFile(work.File("unit1.txt")), "Caption = 'Form1'", "Caption = 'Edited'"));
  ASSERT_EQ(
      RunNavroForm({"binary", "unit1.txt", "-o", repo.File("unit1.dfm")}, work.path()).exit_code,
      0);

  RunResult diff = Git({"diff"}, repo.path());
  EXPECT_EQ(diff.exit_code, 0) << diff.err;
  EXPECT_EQ(ChangedLines(diff.out),
            (std::vector<std::string>{"-  Caption = 'Form1'", "+  Caption = 'Edited'"}))
      << diff.out;

  ASSERT_EQ(Git({"commit", "-q", "-a", "-m", "caption"}, repo.path()).exit_code, 0);
  RunResult log = Git({"log", "-p"}, repo.path());
  EXPECT_EQ(log.exit_code, 0) << log.err;
  EXPECT_EQ(log.out.find("Binary files"), std::string::npos) << log.out;
  // The newer commit first with its one change, then the whole form added.
  std::vector<std::string> expected = {"-  Caption = 'Form1'", "+  Caption = 'Edited'",
                                       "+*.dfm diff=dfm"};
  std::istringstream text(ExampleText());
  for (std::string line; std::getline(text, line);) {
    line.pop_back();  // the CR
    expected.push_back("+" + line);
  }
  EXPECT_EQ(ChangedLines(log.out), expected) << log.out;
}

// Binary form file -> text -> binary on the example and every corpus form
// that the conversions read. The text reads back as the same form, so the
// binary file made from it converts to the very same text, and its text to
// the very same bytes again. Forms of the first version's values without
// floating-point values come back as the original bytes; a floating-point
// value comes back as the value of its text (a whole number as an integer).
TEST(NavroFormTest, RoundTripGivesTheSameBytes) {
  struct Form {
    std::string name, path;
    bool is_text = false;
    bool exact = false;  // the first binary file must equal the original
  };
  std::vector<Form> forms = {{"example", ExamplesDir() + "/unit1.dfm", false, true}};
  const std::string corpus = testing::CorpusDir();
  if (!corpus.empty()) {
    std::istringstream manifest(ReadFile(corpus + "/manifest.tsv"));
    std::string line;
    std::getline(manifest, line);
    while (std::getline(manifest, line)) {
      std::vector<std::string> cells;
      std::istringstream row(line);
      for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
      if (cells.size() < 7) continue;
      // id, repo, commit, unit, the form file's kind, the value tags it
      // holds, whether they are all of the first version's (1 to 11).
      Form form{cells[0], "", cells[4] == "text", false};
      std::string tags = "," + cells[5] + ",";
      form.exact = !form.is_text && cells[6] == "yes" && tags.find(",5,") == std::string::npos;
      for (const std::string& file : ListDir(corpus + "/" + cells[0])) {
        if (file.ends_with(".dfm")) form.path = corpus + "/" + cells[0] + "/" + file;
      }
      if (!form.path.empty()) forms.push_back(form);
    }
  }
  ScopedTempDir dir;
  std::vector<std::string> refused;
  int converted = 0;
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name + " " + form.path);
    // The first conversion decides whether the conversions take the form.
    RunResult first = RunNavroForm(
        {form.is_text ? "binary" : "text", form.path, "-o", form.is_text ? "b1.dfm" : "t1.txt"},
        dir.path());
    if (first.exit_code != 0) {
      refused.push_back(form.name + ": " + first.err);
      continue;
    }
    ++converted;
    if (form.is_text) {
      ASSERT_EQ(RunNavroForm({"text", "b1.dfm", "-o", "t1.txt"}, dir.path()).exit_code, 0);
    } else {
      ASSERT_EQ(RunNavroForm({"binary", "t1.txt", "-o", "b1.dfm"}, dir.path()).exit_code, 0);
      if (form.exact) {
        EXPECT_TRUE(ReadFile(dir.File("b1.dfm")) == ReadFile(form.path));
      }
    }
    ASSERT_EQ(RunNavroForm({"text", "b1.dfm", "-o", "t2.txt"}, dir.path()).exit_code, 0);
    ASSERT_EQ(RunNavroForm({"binary", "t2.txt", "-o", "b2.dfm"}, dir.path()).exit_code, 0);
    EXPECT_TRUE(ReadFile(dir.File("t2.txt")) == ReadFile(dir.File("t1.txt")));
    EXPECT_TRUE(ReadFile(dir.File("b2.dfm")) == ReadFile(dir.File("b1.dfm")));
  }
  if (corpus.empty()) std::cout << "[ SKIPPED  ] corpus: the corpus folder is absent\n";
  std::cout << "round trip: " << converted << " forms converted, " << refused.size()
            << " refused by the conversions\n";
  for (const std::string& reason : refused) std::cout << "  refused " << reason;
  EXPECT_GT(converted, 0);
}

}  // namespace
}  // namespace navro
