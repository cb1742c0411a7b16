// Units as people write them, over the corpus of real form units: a unit
// that converts keeps a sound grammar (judged by Free Pascal's own parser), a
// unit's layout (indentation, letter case of keywords, line ends) does not
// change what it converts into, and units of layouts other than the IDE's
// convert and compile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/case_folding.h"
#include "common/line_list.h"
#include "testing/free_pascal.h"
#include "testing/test_util.h"
#include "unitconv/pascal_lexer.h"

namespace navro {
namespace {

namespace fs = std::filesystem;
using testing::CorpusPair;
using testing::FindCorpusPair;
using testing::FreePascal;
using testing::OneLine;
using testing::ReadFile;
using testing::RunNavroExe;
using testing::ScopedTempDir;
using testing::WriteFile;

// Converts `pas` with the form of `pair` in `dir` into the unit "comp"; the
// written unit's text is in `unit` when the run succeeds.
struct Conversion {
  testing::RunResult run;
  std::string unit;
};

Conversion Convert(const CorpusPair& pair, const std::string& pas, const ScopedTempDir& dir) {
  std::string base = pair.pas.stem().string();
  WriteFile(dir.File(base + ".pas"), pas);
  WriteFile(dir.File(base + ".dfm"), ReadFile(pair.dfm.string()));
  Conversion c{RunNavroExe({base, "comp", "Tab"}, dir.path()), ""};
  if (c.run.exit_code == 0) c.unit = ReadFile(dir.File("comp.pas"));
  return c;
}

// A corpus pair's test: skipped when the corpus is absent.
class CorpusUnitTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (testing::CorpusDir().empty()) GTEST_SKIP() << "no corpus of form units";
    pair_ = FindCorpusPair(GetParam());
    original_ = ReadFile(pair_.pas.string());
  }

  CorpusPair pair_;
  std::string original_;
  ScopedTempDir dir_;
};

// --- Grammar ---------------------------------------------------------------

// The judge itself tells a sound unit from broken ones, and names the line.
// Units it cannot load and types it cannot find are no fault: only the
// grammar counts.
TEST(GrammarJudgeTest, TellsSoundUnitsFromBrokenOnes) {
  const FreePascal& fpc = FreePascal::Find();
  if (!fpc.parser_missing().empty()) GTEST_SKIP() << fpc.parser_missing();
  const std::string sound =
      "unit Sound;\n\ninterface\n\nuses\n  NoSuchUnit, Forms;\n\ntype\n"
      "  TForm1 = class(TNoSuchForm)\n  private\n    F: TNoSuchType;\n  end;\n\n"
      "var\n  Form1: TForm1;\n\nimplementation\n\n{$R *.DFM}\n{$R *.res}\n\n"
      "end.\n";
  struct Case {
    const char* name;
    std::string unit;
    int line;  // where the parser stops; 0 when the unit parses, -1 anywhere
  } cases[] = {
      {"sound", sound, 0},
      {"statement at unit level",
       testing::Replaced(sound, "{$R *.res}\n", "{$R *.res}\n  Form1 := nil;\n"), 21},
      {"second heading", testing::Replaced(sound, "\ninterface", "unit Again;\ninterface"), 2},
      {"no end.", testing::Replaced(sound, "end.\n", ""), -1},
  };
  ScopedTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir.File("sound.pas"), c.unit);
    testing::ProcessOutput parsed = fpc.ParseUnit(dir.File("sound.pas"));
    EXPECT_EQ(parsed.exit_code, c.line == 0 ? 0 : 1) << parsed.output;
    if (c.line > 0) {
      EXPECT_NE(parsed.output.find(" at line " + std::to_string(c.line) + " "), std::string::npos)
          << parsed.output;
    }
  }
}

// Every corpus unit that converts and whose original Free Pascal's parser
// reads converts into a unit that it reads too.
class GrammarTest : public CorpusUnitTest {};

TEST_P(GrammarTest, GeneratedUnitParsesWhereTheOriginalDoes) {
  const FreePascal& fpc = FreePascal::Find();
  if (!fpc.parser_missing().empty()) GTEST_SKIP() << fpc.parser_missing();
  Conversion c = Convert(pair_, original_, dir_);
  if (c.run.exit_code != 0) GTEST_SKIP() << "navro does not convert it: " << OneLine(c.run.err);
  testing::ProcessOutput original = fpc.ParseUnit(pair_.pas.string());
  if (original.exit_code != 0) GTEST_SKIP() << "the original does not parse: " << original.output;
  testing::ProcessOutput generated = fpc.ParseUnit(dir_.File("comp.pas"));
  EXPECT_EQ(generated.exit_code, 0) << generated.output;
}

INSTANTIATE_TEST_SUITE_P(Corpus, GrammarTest, ::testing::ValuesIn(testing::CorpusPairIds()),
                         [](const auto& info) { return "pair" + info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GrammarTest);

// --- Layout invariance -------------------------------------------------------

// A unit's lines with their line ends (CR LF, LF or a lone CR, as the tool
// reads them), so that a change of some lines keeps the others' bytes.
struct SourceLines {
  std::vector<std::string> text, ends;

  explicit SourceLines(const std::string& unit) {
    size_t start = 0;
    while (start < unit.size()) {
      size_t end = unit.find_first_of("\r\n", start);
      if (end == std::string::npos) {
        text.push_back(unit.substr(start));
        ends.emplace_back();
        break;
      }
      size_t after = unit.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
      text.push_back(unit.substr(start, end - start));
      ends.push_back(unit.substr(end, after - end));
      start = after;
    }
  }

  std::string Joined() const {
    std::string unit;
    for (size_t i = 0; i < text.size(); ++i) unit += text[i] + ends[i];
    return unit;
  }

  LineList ToLineList() const {
    LineList lines;
    for (const std::string& line : text) lines.Add(line);
    return lines;
  }
};

// For each line, whether it starts inside a comment ({ }, (* *)), as the
// compiler reads the unit: strings end at their line's end, and // comments
// too.
std::vector<bool> StartsInComment(const SourceLines& lines) {
  std::vector<bool> inside;
  std::string_view close;  // the open comment's closing mark, or empty
  for (const std::string& line : lines.text) {
    inside.push_back(!close.empty());
    for (size_t i = 0; i < line.size(); ++i) {
      if (!close.empty()) {
        size_t end = line.find(close, i);
        if (end == std::string::npos) break;
        i = end + close.size() - 1;
        close = {};
      } else if (line[i] == '\'') {
        size_t end = line.find('\'', i + 1);
        if (end == std::string::npos) break;
        i = end;
      } else if (line[i] == '{') {
        close = "}";
      } else if (line.compare(i, 2, "(*") == 0) {
        close = "*)";
        ++i;
      } else if (line.compare(i, 2, "//") == 0) {
        break;
      }
    }
  }
  return inside;
}

// Blanks before a line's text never change a unit's meaning: they are
// outside strings, which end at their line. Lines that start inside a
// comment and empty lines keep their bytes.
std::string Reindented(const std::string& unit, bool flush_left) {
  SourceLines lines(unit);
  std::vector<bool> in_comment = StartsInComment(lines);
  for (size_t i = 0; i < lines.text.size(); ++i) {
    std::string& line = lines.text[i];
    size_t text = line.find_first_not_of(" \t");
    if (in_comment[i] || text == std::string::npos) continue;
    line = flush_left ? line.substr(text) : "   " + line;
  }
  return lines.Joined();
}

// The reserved words, and the visibility words of class declarations.
bool IsKeyword(std::string_view word) {
  static const std::set<std::string, std::less<>> keywords = [] {
    std::istringstream words(
        "AND ARRAY AS ASM BEGIN CASE CLASS CONST CONSTRUCTOR DESTRUCTOR DISPINTERFACE DIV DO "
        "DOWNTO ELSE END EXCEPT EXPORTS FILE FINALIZATION FINALLY FOR FUNCTION GOTO IF "
        "IMPLEMENTATION IN INHERITED INITIALIZATION INLINE INTERFACE IS LABEL LIBRARY MOD NIL "
        "NOT OBJECT OF OR OUT PACKED PROCEDURE PROGRAM PROPERTY RAISE RECORD REPEAT "
        "RESOURCESTRING SET SHL SHR STRING THEN THREADVAR TO TRY TYPE UNIT UNTIL USES VAR WHILE "
        "WITH XOR PRIVATE PROTECTED PUBLIC PUBLISHED STRICT");
    std::set<std::string, std::less<>> set;
    for (std::string word; words >> word;) set.insert(word);
    return set;
  }();
  return keywords.count(UpperCase(word)) != 0;
}

// Pascal ignores the letter case of words: every keyword token (never a word
// in a comment, a string or a directive) gets its letters' case swapped.
std::string KeywordsCaseSwapped(const std::string& unit) {
  SourceLines lines(unit);
  LineList list = lines.ToLineList();
  PascalLexer lexer(list, 0);
  for (PascalToken token; lexer.Next(&token), token.kind != PascalToken::kEnd;) {
    if (token.kind != PascalToken::kIdentifier || token.escaped) continue;
    if (!IsKeyword(token.text)) continue;
    std::string& line = lines.text[token.line];
    for (size_t i = token.column; i < token.column + token.text.size(); ++i) {
      char c = line[i];
      line[i] = c >= 'a' && c <= 'z'   ? UpCase(c)
                : c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A'))
                                       : c;
    }
  }
  return lines.Joined();
}

// Line ends carry no meaning either: CR LF becomes LF, LF becomes CR LF.
std::string LineEndsSwapped(const std::string& unit) {
  SourceLines lines(unit);
  for (std::string& end : lines.ends) {
    if (end == "\r\n") {
      end = "\n";
    } else if (end == "\n") {
      end = "\r\n";
    }
  }
  return lines.Joined();
}

// A unit's tokens as the compiler sees them: words in capitals (letter case
// carries no meaning), strings, numbers and symbols as written; comments,
// directives, blanks and line ends dropped. Each token keeps its line (from 1)
// to show where two units part.
struct Token {
  std::string text;
  int line;
};

std::vector<Token> Tokens(const std::string& unit) {
  LineList list = SourceLines(unit).ToLineList();
  std::vector<Token> tokens;
  PascalLexer lexer(list, 0);
  for (PascalToken token; lexer.Next(&token), token.kind != PascalToken::kEnd;) {
    tokens.push_back(
        {token.kind == PascalToken::kIdentifier ? UpperCase(token.text) : std::string(token.text),
         token.line + 1});
  }
  return tokens;
}

// Where the token sequences of two units part, or "" when they are the same.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::vector<Token> a = Tokens(expected), b = Tokens(actual);
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i].text == b[i].text) ++i;
  if (i == a.size() && i == b.size()) return "";
  auto shown = [i](const std::vector<Token>& t) {
    return i < t.size() ? "\"" + t[i].text + "\" on line " + std::to_string(t[i].line)
                        : std::string("the end");
  };
  return "token " + std::to_string(i + 1) + ": expected " + shown(a) + ", got " + shown(b);
}

// A unit that converts converts into the same tokens whatever its layout.
class LayoutTest : public CorpusUnitTest {};

TEST_P(LayoutTest, GeneratedTokensDoNotDependOnTheLayout) {
  Conversion unchanged = Convert(pair_, original_, dir_);
  if (unchanged.run.exit_code != 0) {
    GTEST_SKIP() << "navro does not convert it: " << OneLine(unchanged.run.err);
  }
  struct Layout {
    const char* name;
    std::string unit;
  } layouts[] = {
      {"indented by three more blanks", Reindented(original_, false)},
      {"flush left", Reindented(original_, true)},
      {"keywords in swapped letter case", KeywordsCaseSwapped(original_)},
      {"line ends swapped", LineEndsSwapped(original_)},
      {"all three", LineEndsSwapped(KeywordsCaseSwapped(Reindented(original_, false)))},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    // The new layout changes the unit's bytes, not its tokens.
    ASSERT_NE(layout.unit, original_);
    ASSERT_EQ(FirstDifference(original_, layout.unit), "");
    ScopedTempDir dir;
    Conversion c = Convert(pair_, layout.unit, dir);
    EXPECT_EQ(c.run.exit_code, 0) << OneLine(c.run.err);
    if (c.run.exit_code == 0) {
      EXPECT_EQ(FirstDifference(unchanged.unit, c.unit), "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, LayoutTest, ::testing::ValuesIn(testing::CorpusPairIds()),
                         [](const auto& info) { return "pair" + info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LayoutTest);

// --- Units of other layouts, end to end ----------------------------------

// The first error of fpc's output, or the unit that it cannot find ("" for
// neither).
std::string FirstError(const std::string& output, std::string* missing_unit) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Error: ") == std::string::npos && line.find("Fatal: ") == std::string::npos) {
      continue;
    }
    size_t unit = line.find("Can't find unit ");
    if (unit != std::string::npos && missing_unit != nullptr) {
      *missing_unit = line.substr(unit + 16, line.find(' ', unit + 16) - unit - 16);
    }
    return line;
  }
  return "";
}

// Free Pascal opens every resource file that a unit names even when it only
// compiles the unit: each {$R NAME} of `unit` (a * standing for `base`) gets
// an empty 32-bit resource file in `dir`.
void WriteResourceStandIns(const std::string& dir, const std::string& base,
                           const std::string& unit) {
  using testing::LittleEndian;
  const std::string empty = LittleEndian(0, 4) + LittleEndian(32, 4) + LittleEndian(0xFFFF, 2) +
                            LittleEndian(0, 2) + LittleEndian(0xFFFF, 2) + LittleEndian(0, 2) +
                            std::string(16, '\0');
  std::string upper = UpperCase(unit);
  for (size_t at = upper.find("{$R "); at != std::string::npos; at = upper.find("{$R ", at + 1)) {
    size_t end = unit.find('}', at);
    if (end == std::string::npos) break;
    std::string name = unit.substr(at + 4, end - at - 4);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.rfind("*", 0) == 0) name = base + name.substr(1);
    WriteFile(dir + "/" + name, empty);
  }
}

// The first member of forms that controls lack (the names in capitals) that
// `line` uses; "" when it uses none. A form's code that uses them moves into
// the component as it stands and is left to be reviewed by hand.
std::string FormOnlyMember(const std::string& line) {
  static const std::set<std::string, std::less<>> members = [] {
    std::istringstream words(
        "CLOSE SHOWMODAL MODALRESULT RELEASE CLOSEQUERY ACTIVECONTROL BORDERSTYLE BORDERICONS "
        "FORMSTYLE POSITION WINDOWSTATE MENU KEYPREVIEW ICON ONCLOSE ONCLOSEQUERY ONSHOW ONHIDE "
        "ONACTIVATE ONDEACTIVATE");
    std::set<std::string, std::less<>> set;
    for (std::string word; words >> word;) set.insert(word);
    return set;
  }();
  LineList one;
  one.Add(line);
  PascalLexer lexer(one, 0);
  for (PascalToken token; lexer.Next(&token), token.kind != PascalToken::kEnd;) {
    std::string word = UpperCase(token.Name());
    if (token.kind == PascalToken::kIdentifier && members.count(word) != 0) return word;
  }
  return "";
}

// The errors that fpc's `output` reports in `file`, each with its line (from
// 1), without the closing count of errors.
std::vector<std::pair<int, std::string>> CompileErrors(const std::string& output,
                                                       const std::string& file) {
  std::vector<std::pair<int, std::string>> errors;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(file + "(", 0) != 0 || line.find("There were ") != std::string::npos) continue;
    if (line.find(") Error: ") == std::string::npos &&
        line.find(") Fatal: ") == std::string::npos) {
      continue;
    }
    errors.emplace_back(std::atoi(line.c_str() + file.size() + 1), line);
  }
  return errors;
}

// Units indented otherwise than the IDE writes them, or without the sections
// and variables it writes, convert; where the LCL is installed, each one whose
// original compiles compiles after the conversion too, but for code that
// uses members of forms, which the user reviews. A unit that uses units of
// its own project (or Delphi units that Free Pascal lacks) is not compiled:
// those units are not here.
class OtherLayoutTest : public CorpusUnitTest {};

TEST_P(OtherLayoutTest, ConvertsAndStillCompiles) {
  Conversion c = Convert(pair_, original_, dir_);
  ASSERT_EQ(c.run.exit_code, 0) << OneLine(c.run.err);
  const FreePascal& fpc = FreePascal::Find();
  if (!fpc.missing().empty()) GTEST_SKIP() << "converts; not compiled: " << fpc.missing();

  ScopedTempDir original_dir;
  std::string source = pair_.pas.filename().string();
  WriteFile(original_dir.File(source), original_);
  WriteResourceStandIns(original_dir.path(), pair_.pas.stem().string(), original_);
  testing::ProcessOutput original = fpc.Compile(original_dir.path(), source);
  if (original.exit_code != 0) {
    std::string missing_unit;
    std::string error = FirstError(original.output, &missing_unit);
    if (!missing_unit.empty()) {
      GTEST_SKIP() << "converts; not compiled: it uses unit " << missing_unit
                   << ", which is not here";
    }
    GTEST_SKIP() << "converts; the original does not compile: " << error;
  }
  WriteResourceStandIns(dir_.path(), "comp", c.unit);
  testing::ProcessOutput generated = fpc.Compile(dir_.path(), "comp.pas");
  if (generated.exit_code == 0) return;
  SourceLines lines(c.unit);
  std::string unexplained, members;
  for (const auto& [line, error] : CompileErrors(generated.output, "comp.pas")) {
    std::string member = line >= 1 && line <= static_cast<int>(lines.text.size())
                             ? FormOnlyMember(lines.text[line - 1])
                             : "";
    if (member.empty() && unexplained.empty()) unexplained = error;
    if (!member.empty()) members += " " + member;
  }
  if (unexplained.empty() && !members.empty()) {
    GTEST_SKIP() << "converts; compiles but for lines that use members of forms, left to be "
                    "reviewed by hand:"
                 << members;
  }
  ADD_FAILURE() << (unexplained.empty() ? generated.output : unexplained);
}

INSTANTIATE_TEST_SUITE_P(Corpus, OtherLayoutTest,
                         ::testing::Values("014", "015", "028", "036", "050", "065", "075"),
                         [](const auto& info) { return "pair" + std::string(info.param); });

}  // namespace
}  // namespace navro
