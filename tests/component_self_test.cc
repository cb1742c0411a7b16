// The component loads the resource that the run wrote; checked through the
// real executable.
#include <gtest/gtest.h>

#include <string>

#include "common/case_folding.h"
#include "formconv/form_text.h"
#include "platform/memory_stream.h"
#include "testing/test_util.h"

namespace navro {
namespace {

using testing::ReadFile;
using testing::RunNavroExe;
using testing::ScopedTempDir;
using testing::WriteFile;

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

}  // namespace
}  // namespace navro
