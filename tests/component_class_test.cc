// The name of the component's class through the real executable: the class
// that --class gives, the names it must not take, and the first components
// that give no class of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formconv/test_form_builder.h"
#include "testing/resource_files.h"
#include "testing/test_util.h"

namespace navro {
namespace {

using testing::Box;
using testing::ExampleFile;
using testing::ListDir;
using testing::LittleEndian;
using testing::ReadFile;
using testing::Replaced;
using testing::ReplacedAll;
using testing::RunNavroExe;
using testing::ScopedTempDir;
using testing::WriteFile;

using Strings = std::vector<std::string>;

// The 32-bit resource file that holds `stream` as its one resource, named
// after the root's class in capitals: the empty entry, then the entry's
// header with the name in UTF-16, then the stream, each padded to four bytes.
std::string Resource32Of(const std::string& stream) {
  auto pad = [](std::string& bytes) { bytes.resize((bytes.size() + 3) / 4 * 4, '\0'); };
  std::string name;
  for (char c : stream.substr(5, static_cast<unsigned char>(stream[4]))) {
    name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    name += '\0';
  }
  name.append(2, '\0');
  pad(name);
  std::string out = LittleEndian(0, 4) + LittleEndian(32, 4) + "\xFF\xFF" + LittleEndian(0, 2) +
                    "\xFF\xFF" + LittleEndian(0, 2) + std::string(16, '\0');
  out += LittleEndian(stream.size(), 4) + LittleEndian(12 + name.size() + 16, 4) + "\xFF\xFF" +
         LittleEndian(10, 2) + name;
  out += LittleEndian(0, 4) + LittleEndian(0x1030, 2) + LittleEndian(0, 2) + std::string(8, '\0');
  out += stream;
  pad(out);
  return out;
}

// A folder holding the worked example's source pair; Run also checks that
// the pair stays as it was.
class ComponentClassTest : public ::testing::Test {
 protected:
  ComponentClassTest() { WriteSource(ExampleFile("unit1.pas"), ExampleFile("unit1.dfm")); }

  void WriteSource(const std::string& pas, const std::string& dfm) {
    pas_ = pas;
    dfm_ = dfm;
    WriteFile(dir_.File("unit1.pas"), pas_);
    WriteFile(dir_.File("unit1.dfm"), dfm_);
  }

  // Runs with `options` before the unit names, after the last run's unit is
  // gone.
  testing::RunResult Run(Strings args) {
    std::filesystem::remove(dir_.File("panelx.pas"));
    args.insert(args.end(), {"unit1", "panelx", "Samples"});
    auto r = RunNavroExe(args, dir_.path());
    EXPECT_EQ(ReadFile(dir_.File("unit1.pas")), pas_);
    EXPECT_EQ(ReadFile(dir_.File("unit1.dfm")), dfm_);
    return r;
  }

  ScopedTempDir dir_;
  std::string pas_, dfm_;
};

// The given class names the class, its methods, the resource it loads and
// its registration; what the component's name gave stays with the name: the
// field goes, and the handler's use of Panel1 names Self. The resource is the
// one of the run without the option, but for the root's class and the
// resource's name.
TEST_F(ComponentClassTest, GivenClassNamesTheClassEverywhere) {
  const std::string kStatement = "  Button1.Tag := Button1.Tag + 1;\r\n";
  WriteSource(Replaced(ExampleFile("unit1.pas"), kStatement, kStatement + "  Panel1.Tag := 1;\r\n"),
              dfm_);
  const std::string worked_unit =
      Replaced(ReadFile(testing::FixturesDir() + "/worked-example/panelx.pas"), kStatement,
               kStatement + "  Self.Tag := 1;\r\n");
  const std::string long_name = "_" + std::string(61, 'q') + "9";
  struct Case {
    Strings options;
    std::string name;
    bool is_32_bit;
  } cases[] = {
      {{"--class", "TAddressPanel"}, "TAddressPanel", false},
      {{"--res32", "--class", "TAddressPanel"}, "TAddressPanel", true},
      {{"--class", "TAddressPanel", "--res32"}, "TAddressPanel", true},
      {{"--class", "TAddressPanel", "--res16"}, "TAddressPanel", false},
      {{"--class", long_name}, long_name, false},  // 63 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0] + " " + c.options[1]);
    auto plain = Run(c.is_32_bit ? Strings{"--res32"} : Strings{});
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    EXPECT_EQ(ReadFile(dir_.File("panelx.pas")), worked_unit);
    const std::string plain_res = ReadFile(dir_.File("panelx.res"));

    auto r = Run(c.options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, Box("Information",
                         "Component unit created.\n\nSource file: panelx.pas\n"
                         "Resource file: panelx.res" +
                             std::string(c.is_32_bit ? " (32-bit)" : "") +
                             "\nComponent: " + c.name + "\nAncestor: TPanel\nPalette: Samples"));
    EXPECT_EQ(ReadFile(dir_.File("panelx.pas")), ReplacedAll(worked_unit, "TPanel1", c.name));

    auto resource = testing::ReadOneResource(plain_res);
    ASSERT_TRUE(resource.has_value());
    auto build = c.is_32_bit ? Resource32Of : testing::ResourceOf;
    ASSERT_EQ(build(resource->data), plain_res);
    std::string stream = Replaced(resource->data, std::string("\x07TPanel1"),
                                  static_cast<char>(c.name.size()) + c.name);
    EXPECT_EQ(ReadFile(dir_.File("panelx.res")), build(stream));
    EXPECT_EQ(ListDir(dir_.path()),
              (Strings{"panelx.pas", "panelx.res", "unit1.dfm", "unit1.pas"}));
  }
}

// A class name that is no identifier of at most 63 characters, a reserved
// word, the option twice or without its name: the syntax message, and
// nothing is written.
TEST_F(ComponentClassTest, BadClassNamesShowTheSyntax) {
  const Strings cases[] = {
      {"--class", "1X", "unit1", "panelx"},
      {"--class", "T-X", "unit1", "panelx"},
      {"--class", "T" + std::string(63, 'x'), "unit1", "panelx"},
      {"--class", "", "unit1", "panelx"},
      {"--class", "Begin", "unit1", "panelx"},
      {"--class", "T\xC3\x84rger", "unit1", "panelx"},
      {"--class", "TA", "--class", "TB", "unit1", "panelx"},
      {"--class", "TA", "--res32", "--class", "TA", "unit1", "panelx"},
      {"--class", "--res32", "unit1", "panelx"},
      {"--res32", "--class"},
      {"--class"},
  };
  for (const Strings& args : cases) {
    SCOPED_TRACE(args.size() > 1 ? args[1] : args[0]);
    auto r = RunNavroExe(args, dir_.path());
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, Box("Error",
                         "Syntax: NAVRO <SourceUnit> <TargetUnit> [PaletteTab]\n\n"
                         "Error: Invalid parameter."));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ListDir(dir_.path()), (Strings{"unit1.dfm", "unit1.pas"}));
  }
}

// A class that clashes with a name the unit holds, and a first component
// that gives no class, stop the run; only the source pair stays. Letter case
// does not matter. The form text replaces the example's form file where the
// component itself is at fault.
TEST_F(ComponentClassTest, ClassesThatCannotBeDeclaredStop) {
  struct Case {
    Strings options;
    std::string header;  // of the first component in the form text; empty for the example's
    std::string message;
  } cases[] = {
      {{"--class", "tpanel"},
       "",
       "Class tpanel given with --class is the class of component Panel1; choose another."},
      {{"--class", "PANEL1"},
       "",
       "Class PANEL1 given with --class is also the name of Panel1 in the unit; choose another."},
      {{"--class", "form1"},
       "",
       "Class form1 given with --class is also the name of Form1 in the unit; choose another."},
      {{}, "  object TPanel\r\n", "The form's first component has no name."},
      {{"--class", "TMyPanel"}, "  object TPanel\r\n", "The form's first component has no name."},
      {{},
       "  object panel: TPanel\r\n",
       "Component panel would become the class TPanel it comes from; rename it in the form "
       "first, or name the class with --class."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string dfm = ExampleFile("unit1.dfm");
    if (!c.header.empty()) {
      dfm = Replaced(ExampleFile("unit1.txt"), "  object Panel1: TPanel\r\n", c.header);
    }
    WriteSource(pas_, dfm);
    auto r = Run(c.options);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, Box("Error", c.message));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ListDir(dir_.path()), (Strings{"unit1.dfm", "unit1.pas"}));
  }
}

}  // namespace
}  // namespace navro
