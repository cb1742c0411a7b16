// The component names itself: in the generated unit, the code that named the
// form's first component names Self, and the constructor loads the resource
// that the run wrote. Checked through the real executable, on the corpus, and
// by Free Pascal with the LCL where it is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/case_folding.h"
#include "common/conversion_job.h"
#include "common/line_list.h"
#include "formconv/component_extraction.h"
#include "formconv/form_text.h"
#include "platform/memory_stream.h"
#include "testing/free_pascal.h"
#include "testing/test_util.h"
#include "unitconv/unit_rewriter.h"

namespace navro {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::Replaced;
using testing::RunNavroExe;
using testing::ScopedTempDir;
using testing::WriteFile;

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The lines (from 1) on which `name` stands as code from the implementation
// section on: outside comments and strings, and not right after a full stop.
// A scan of its own, kept apart from the program's.
std::vector<int> CodeUses(const std::string& text, const std::string& name) {
  std::vector<int> uses;
  bool implementation = false, after_dot = false;
  int line = 1;
  for (size_t i = 0; i < text.size();) {
    auto skip_to = [&](size_t end) {
      end = std::min(end, text.size());
      line += static_cast<int>(std::count(text.begin() + i, text.begin() + end, '\n'));
      i = end;
    };
    if (text[i] == '{') {
      skip_to(text.find('}', i) + 1);
    } else if (text.compare(i, 2, "(*") == 0) {
      skip_to(text.find("*)", i + 2) + 2);
    } else if (text.compare(i, 2, "//") == 0) {
      skip_to(text.find('\n', i));
    } else if (text[i] == '\'') {
      size_t end = i + 1;
      while (end < text.size() && text[end] != '\n' &&
             (text[end] != '\'' || text.compare(end, 2, "''") == 0)) {
        end += text[end] == '\'' ? 2 : 1;
      }
      skip_to(end + 1);
      after_dot = false;
    } else if (IsWordChar(text[i])) {
      size_t end = i;
      while (end < text.size() && IsWordChar(text[end])) ++end;
      std::string word = text.substr(i, end - i);
      if (SameTextAscii(word, "implementation")) implementation = true;
      if (implementation && !after_dot && SameTextAscii(word, name)) uses.push_back(line);
      after_dot = false;
      i = end;
    } else {
      if (text[i] == '\n') ++line;
      if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') {
        after_dot = text[i] == '.' && text.compare(i, 2, "..") != 0;
      }
      ++i;
    }
  }
  return uses;
}

// True when `after` is `before` with some whole-word occurrences of the
// `names` (any letter case) replaced by "Self", and nothing else changed.
bool OnlySelfReplaced(std::string_view before, std::string_view after,
                      std::initializer_list<std::string_view> names) {
  size_t i = 0, j = 0;
  while (i < before.size() || j < after.size()) {
    bool word_start = i == 0 || !IsWordChar(before[i - 1]);
    size_t replaced = 0;
    for (std::string_view name : names) {
      if (!name.empty() && word_start && SameTextAscii(before.substr(i, name.size()), name) &&
          (i + name.size() == before.size() || !IsWordChar(before[i + name.size()])) &&
          after.substr(j, 4) == "Self") {
        replaced = name.size();
      }
    }
    if (replaced != 0) {
      i += replaced;
      j += 4;
    } else if (i < before.size() && j < after.size() && before[i] == after[j]) {
      ++i;
      ++j;
    } else {
      return false;
    }
  }
  return true;
}

// The name of the one resource of a resource file.
std::string ResourceName(const std::string& res) {
  size_t end = res.find('\0', 3);
  return res.size() < 4 || end == std::string::npos ? "" : res.substr(3, end - 3);
}

std::string ResourceOfText(const std::string& text) {
  MemoryStream in(text), out;
  ObjectTextToResource(in, out);
  return out.Bytes();
}

// The string literal that the constructor passes to ReadComponentRes.
std::string LoadedResourceName(const std::string& unit) {
  const std::string key = "ReadComponentRes('";
  size_t at = unit.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  return unit.substr(at, unit.find('\'', at) - at);
}

// A first component whose name has 63 characters, the most a form file's
// names hold: the class is "T" and those 63 characters, and the resource is
// named with 63 characters, as the form text rules cut the root's class name.
TEST(ComponentSelfTest, LongComponentNameLoadsItsResource) {
  ScopedTempDir dir;
  const std::string name(63, 'P');
  WriteFile(dir.File("unit1.dfm"),
            ResourceOfText("object Form1: TForm1\r\n  object " + name +
                           ": TPanel\r\n    Height = 41\r\n  end\r\nend\r\n"));
  WriteFile(dir.File("unit1.pas"),
            testing::ReplacedAll(ReadFile(testing::ExamplesDir() + "/unit1.pas"), "Panel1", name));
  auto r = RunNavroExe({"unit1", "panelx"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string unit = ReadFile(dir.File("panelx.pas"));
  std::string loaded = LoadedResourceName(unit);
  EXPECT_EQ(UpperCase(loaded), ResourceName(ReadFile(dir.File("panelx.res"))));
  EXPECT_EQ(loaded, ("T" + name).substr(0, 63));
  EXPECT_NE(unit.find("  T" + name + " = class(TPanel)\r\n"), std::string::npos)
      << "the class keeps its whole name";
}

// Copies the files of corpus folder `id` into `dir`; false when the corpus
// or that folder is absent.
bool CopyCorpusUnit(const std::string& id, const ScopedTempDir& dir) {
  std::string corpus = testing::CorpusDir();
  std::error_code ec;
  if (corpus.empty() || !fs::is_directory(corpus + "/" + id, ec)) return false;
  for (const auto& file : fs::directory_iterator(corpus + "/" + id)) {
    fs::copy_file(file.path(), dir.File(file.path().filename().string()));
  }
  return true;
}

TEST(ComponentSelfTest, Corpus010NamesItsNotebookSelf) {
  ScopedTempDir dir;
  if (!CopyCorpusUnit("010", dir)) GTEST_SKIP() << "no corpus unit 010";
  ASSERT_FALSE(CodeUses(ReadFile(dir.File("PREVW.pas")), "Notebook1").empty());
  auto r = RunNavroExe({"PREVW", "comp"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string unit = ReadFile(dir.File("comp.pas"));
  EXPECT_EQ(CodeUses(unit, "Notebook1"), std::vector<int>());
  EXPECT_NE(unit.find(" TabSet1.Tabs := Self.Pages;\r\n"), std::string::npos);
  EXPECT_NE(unit.find("      Left := (Self.Width-Width) div 2;\r\n"), std::string::npos);
}

std::vector<std::string> LinesOf(const LineList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list.Get(i));
  return lines;
}

// Every corpus unit that converts: the generated unit holds no code use of
// the first component's name (no corpus unit declares that name in a routine
// of its own or uses it outside the form's methods), and it is the unit of the
// other rewriting steps with uses of the name (and of the form variable in
// the form's methods) turned into Self, and with every other line as that
// gives it.
TEST(ComponentSelfTest, CorpusUnitsNameTheirComponentSelf) {
  std::string corpus = testing::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus of form units";
  int converted = 0, with_uses = 0;
  for (const auto& folder : fs::directory_iterator(corpus)) {
    if (!folder.is_directory()) continue;
    ScopedTempDir dir;
    std::string base;
    for (const auto& file : fs::directory_iterator(folder.path())) {
      fs::copy_file(file.path(), dir.File(file.path().filename().string()));
      if (file.path().extension() == ".pas") base = file.path().stem().string();
    }
    if (base.empty() || !fs::exists(dir.File(base + ".dfm"))) continue;
    SCOPED_TRACE(folder.path().filename().string() + " " + base);
    if (RunNavroExe({base, "comp"}, dir.path()).exit_code != 0) continue;
    ++converted;

    LineList after;
    after.SetText(ReadFile(dir.File("comp.pas")));
    // The other steps alone, on the job fields that the form conversion fills
    // (it writes its scratch text and the resource over the run's).
    JobFields job;
    job.SourceUnit = dir.File(base + ".pas");
    job.TargetUnit = dir.File("comp.pas");
    ConvertForm(job);
    LineList before;
    before.LoadFromFile(job.SourceUnit);
    std::string form_variable = RewriteFormUnit(before, job).form_variable;
    const std::string& name = job.ComponentName;

    std::vector<std::string> old_lines = LinesOf(before), new_lines = LinesOf(after);
    ASSERT_EQ(old_lines.size(), new_lines.size());
    bool changed = false;
    for (size_t i = 0; i < old_lines.size(); ++i) {
      EXPECT_TRUE(OnlySelfReplaced(old_lines[i], new_lines[i], {name, form_variable}))
          << "line " << i + 1 << ":\n"
                                                                      << old_lines[i] << "\n"
                                                                      << new_lines[i];
      changed = changed || old_lines[i] != new_lines[i];
    }
    with_uses += changed;
    if (!CodeUses(before.Text(), name).empty()) {
      EXPECT_TRUE(changed);
    }
    EXPECT_EQ(CodeUses(after.Text(), name), std::vector<int>());
  }
  std::cout << converted << " units converted, " << with_uses
            << " of them with uses of the first component's name\n";
}

// Free Pascal with the LCL compiles the generated units in Delphi mode.
class ComponentSelfCompileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fpc_.missing().empty()) GTEST_SKIP() << fpc_.missing();
  }

  // Converts `base` in `dir` to the unit comp and compiles that.
  void ConvertAndCompile(const std::string& base) {
    auto r = RunNavroExe({base, "comp", "Samples"}, dir_.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The unit says {$R *.RES}; fpc looks for that spelling.
    fs::copy_file(dir_.File("comp.res"), dir_.File("comp.RES"));
    auto compiled = fpc_.Compile(dir_.path(), "comp.pas");
    EXPECT_EQ(compiled.exit_code, 0) << compiled.output << ReadFile(dir_.File("comp.pas"));
  }

  const testing::FreePascal& fpc_ = testing::FreePascal::Find();
  ScopedTempDir dir_;
};

TEST_F(ComponentSelfCompileTest, WorkedExampleWithHandlersThatNameThePanel) {
  std::string unit = ReadFile(testing::ExamplesDir() + "/unit1.pas");
  unit = Replaced(unit, "    procedure Button1Click(Sender: TObject);\r\n",
                  "    procedure Button1Click(Sender: TObject);\r\n"
                  "    procedure Panel1Click(Sender: TObject);\r\n");
  unit = Replaced(unit, "  Button1.Tag := 0;\r\n",
                  "  Button1.Tag := 0;\r\n  Panel1.Caption := 'Panel1';\r\n");
  unit = Replaced(unit, "\r\nend.",
                  "\r\nprocedure TForm1.Panel1Click(Sender: TObject);\r\nbegin\r\n"
                  "  if Sender = Panel1 then\r\n    with Panel1 do Tag := Tag + 1;\r\n"
                  "  TPanel(Panel1).Hint := 'Panel1'; { Panel1 }\r\nend;\r\n\r\nend.");
  WriteFile(dir_.File("unit1.pas"), unit);
  fs::copy_file(testing::ExamplesDir() + "/unit1.dfm", dir_.File("unit1.dfm"));
  ConvertAndCompile("unit1");
}

// Its one method hides the form through the form variable, which names Self.
TEST_F(ComponentSelfCompileTest, Corpus001) {
  if (!CopyCorpusUnit("001", dir_)) GTEST_SKIP() << "no corpus unit 001";
  ConvertAndCompile("ABOUT");
}

TEST_F(ComponentSelfCompileTest, Corpus010) {
  if (!CopyCorpusUnit("010", dir_)) GTEST_SKIP() << "no corpus unit 010";
  ConvertAndCompile("PREVW");
}

}  // namespace
}  // namespace navro
