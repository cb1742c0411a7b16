// The form conversions and the component extraction on real form files: every
// form stream made of the known value tags converts to text and back to the
// same bytes (floating-point values excepted, which come back as the value of
// their text); the
// others fail with the reader's documented errors.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/case_folding.h"
#include "common/conversion_job.h"
#include "formconv/component_extraction.h"
#include "formconv/extended_number.h"
#include "formconv/form_format.h"
#include "formconv/form_text.h"
#include "formconv/test_form_builder.h"
#include "platform/exceptions.h"
#include "formconv/form_text_test_util.h"
#include "platform/memory_stream.h"
#include "testing/test_util.h"

namespace navro {
namespace {

using testing::FormBuilder;

// One row of the corpus manifest, with the form file of its folder.
struct CorpusForm {
  std::string id;
  std::string dfm_path;
  std::map<std::string, std::string> fields;  // by column name

  const std::string& Field(const std::string& name) const { return fields.at(name); }
};

std::vector<CorpusForm> ReadManifest(const std::string& dir) {
  std::istringstream in(testing::ReadFile(dir + "/manifest.tsv"));
  auto split = [](const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    return cells;
  };
  std::string line;
  std::getline(in, line);
  std::vector<std::string> columns = split(line);
  std::vector<CorpusForm> forms;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> cells = split(line);
    CorpusForm form;
    for (size_t i = 0; i < columns.size(); ++i) {
      form.fields[columns[i]] = i < cells.size() ? cells[i] : "";
    }
    form.id = form.Field("id");
    for (const auto& name : testing::ListDir(dir + "/" + form.id)) {
      if (name.size() > 4 && name.substr(name.size() - 4) == ".dfm") {
        form.dfm_path = dir + "/" + form.id + "/" + name;
      }
    }
    forms.push_back(std::move(form));
  }
  return forms;
}

class CorpusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::CorpusDir();
    if (dir_.empty()) GTEST_SKIP() << "the corpus folder is absent";
    forms_ = ReadManifest(dir_);
    ASSERT_FALSE(forms_.empty());
  }

  std::string dir_;
  std::vector<CorpusForm> forms_;
};

using testing::ResourceToText;
using testing::TextToResource;

// The form stream that the text of `stream` reads back as: the same bytes,
// except for floating-point values, which come back as the value of their
// 15-digit text; one written as a whole number (no decimal point, no
// exponent) comes back as an integer with the narrowest tag.
class ExpectedRoundTrip {
 public:
  explicit ExpectedRoundTrip(const std::string& stream) : in_(stream) {}

  std::string Stream() {
    Copy(4);  // signature
    Object();
    return out_;
  }

 private:
  void Object() {
    Counted();  // class
    Counted();  // name
    while (Peek() != 0) {
      Counted();
      Value();
    }
    Copy(1);
    while (Peek() != 0) Object();
    Copy(1);
  }

  void Value() {
    uint8_t tag = Peek();
    if (tag == kTagExtended) {
      // The value of its text, cut to 15 digits.
      uint8_t bytes[kExtendedSize];
      for (size_t i = 0; i < kExtendedSize; ++i) bytes[i] = Byte(1 + i);
      std::string text = ExtendedToText(bytes);
      at_ += 1 + kExtendedSize;
      FormBuilder value;
      if (text.find_first_of(".E") == std::string::npos) {
        value.Int(static_cast<int32_t>(std::stoll(text)));
      } else {
        uint8_t back[kExtendedSize];
        EXPECT_TRUE(TextToExtended(text, back)) << text;
        value.Extended(std::string(reinterpret_cast<const char*>(back), kExtendedSize));
      }
      out_.append(value.Stream().substr(4));
      return;
    }
    Copy(1);
    switch (tag) {
      case kTagList:
        while (Peek() != kTagNull) Value();
        Copy(1);
        break;
      case kTagInt8:
        Copy(1);
        break;
      case kTagInt16:
        Copy(2);
        break;
      case kTagInt32:
        Copy(4);
        break;
      case kTagString:
      case kTagIdent:
        Counted();
        break;
      case kTagBinary: {
        uint32_t length = 0;
        for (int i = 3; i >= 0; --i) length = length << 8 | Byte(static_cast<size_t>(i));
        Copy(4 + length);
        break;
      }
      case kTagSet:
        while (Peek() != 0) Counted();
        Copy(1);
        break;
      default:
        break;
    }
  }

  uint8_t Byte(size_t offset) const { return static_cast<uint8_t>(in_.at(at_ + offset)); }
  uint8_t Peek() const { return Byte(0); }
  void Counted() { Copy(1 + size_t{Peek()}); }
  void Copy(size_t count) {
    out_.append(in_.substr(at_, count));
    at_ += count;
  }

  const std::string& in_;
  size_t at_ = 0;
  std::string out_;
};

// Where two byte strings first differ, for a readable failure.
::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size()
                                       << ", first difference at byte " << at;
}

TEST_F(CorpusTest, FormsWithKnownTagsConvertToTextAndBackUnchanged) {
  int checked = 0;
  for (const CorpusForm& form : forms_) {
    if (form.Field("parses_with_tags_1_to_11") != "yes") continue;
    SCOPED_TRACE("corpus form " + form.id);
    std::string dfm = testing::ReadFile(form.dfm_path);
    try {
      std::string text = ResourceToText(dfm);
      std::string resource = TextToResource(text);
      std::string stream = testing::StreamOf(dfm);
      // The resource is named after the root's class, as in the form file.
      EXPECT_TRUE(SameBytes(testing::ResourceOf(ExpectedRoundTrip(stream).Stream()), resource));
      EXPECT_EQ(ResourceToText(resource), text);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.ClassName() << ": " << e.what();
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// A binary form file, not damaged, that holds what only the 32-bit versions
// write.
bool IsLaterBinaryForm(const CorpusForm& form) {
  return form.Field("dfm_kind") == "binary" && form.Field("parses_with_tags_1_to_11") != "yes" &&
         form.Field("notes").find("DAMAGED") == std::string::npos;
}

TEST_F(CorpusTest, OtherFormFilesFailWithTheDocumentedErrors) {
  for (const CorpusForm& form : forms_) {
    if (form.Field("parses_with_tags_1_to_11") == "yes" || IsLaterBinaryForm(form)) continue;
    SCOPED_TRACE("corpus form " + form.id);
    // Text form files and damaged ones: no 0xFF and type 10 at the start, so
    // not a binary form file.
    EXPECT_EQ(testing::ErrorOf([&] { ResourceToText(testing::ReadFile(form.dfm_path)); }),
              "EInvalidImage: Invalid stream format");
  }
}

// The binary form files of the 32-bit versions convert to text, which the
// conversion reports; a few of their lines are checked against the bytes.
TEST_F(CorpusTest, LaterBinaryFormsConvertToText) {
  const std::map<std::string, std::vector<std::string>> known_lines = {
      // Collection items, their properties and the closing ">".
      {"071",
       {"\r\n    Columns = <\r\n      item\r\n        FieldName = 'GROEP'\r\n      end\r\n",
        "\r\n        FieldName = 'WERKVORM'\r\n      end>\r\n"}},
      // Wide strings: four Cyrillic letters, and empty list items.
      {"072", {"\r\n    object N5: TMenuItem\r\n      Caption = #1060#1072#1081#1083\r\n"}},
      {"073", {"\r\n    Items.Strings = (\r\n      ''\r\n      'Is'\r\n"}},
      {"074", {"\r\n    Filter = <>\r\n"}},
      // Inherited objects, and one at position 4.
      {"076",
       {"inherited AdjustFormatForm: TAdjustFormatForm\r\n",
        "\r\n  inherited GrpFormat: TGroupBox\r\n", "\r\n    object Label1: TLabel [4]\r\n",
        "\r\n    inherited cbResolution: TComboBox\r\n      Enabled = False\r\n    end\r\n"}},
  };
  int checked = 0;
  for (const CorpusForm& form : forms_) {
    if (!IsLaterBinaryForm(form)) continue;
    SCOPED_TRACE("corpus form " + form.id);
    std::string dfm = testing::ReadFile(form.dfm_path);
    MemoryStream source(dfm), target;
    FormStreamFacts facts;
    try {
      ObjectResourceToText(source, target, &facts);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.ClassName() << ": " << e.what();
      continue;
    }
    EXPECT_TRUE(facts.later_format);
    std::string text = target.Bytes();
    auto lines = known_lines.find(form.id);
    if (lines != known_lines.end()) {
      for (const std::string& line : lines->second) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
      }
    }
    if (form.id == "069") {
      // A long string of 453 bytes, tag 12 at offset 40894, on one line.
      ASSERT_EQ(dfm.at(40894), '\x0C');
      EXPECT_NE(text.find("\r\n    Filter = '" + dfm.substr(40894 + 5, 453) + "'\r\n"),
                std::string::npos);
    }
    ++checked;
  }
  EXPECT_EQ(checked, 9);
}

// The whole stage on every form that converts: the first component becomes
// the resource's root, named as the manifest says.
TEST_F(CorpusTest, ConvertFormMakesTheFirstComponentTheRoot) {
  for (const CorpusForm& form : forms_) {
    if (form.Field("parses_with_tags_1_to_11") != "yes") continue;
    SCOPED_TRACE("corpus form " + form.id);
    testing::ScopedTempDir out;
    JobFields job;
    job.SourceUnit = form.dfm_path.substr(0, form.dfm_path.size() - 4) + ".pas";
    job.TargetUnit = out.File("comp.pas");
    const std::string& first = form.Field("first_component");
    try {
      ConvertForm(job);
    } catch (const EAbort&) {
      EXPECT_EQ(first, "(none)");
      EXPECT_EQ(testing::ListDir(out.path()), std::vector<std::string>{});
      continue;
    } catch (const Exception& e) {
      ADD_FAILURE() << e.ClassName() << ": " << e.what();
      continue;
    }
    size_t colon = first.find(": ");
    ASSERT_NE(colon, std::string::npos) << first;
    EXPECT_EQ(job.ComponentClass, "T" + first.substr(0, colon));
    EXPECT_EQ(job.AncestorClass, first.substr(colon + 2));
    EXPECT_EQ(testing::ListDir(out.path()), std::vector<std::string>{"comp.res"});
    std::string resource = testing::ReadFile(out.File("comp.res"));
    std::string expected_name = UpperCase(job.ComponentClass);
    expected_name.push_back('\0');
    EXPECT_EQ(resource.substr(3, expected_name.size()), expected_name);
    // The component's resource reads back, and its root has the new class.
    std::string text = ResourceToText(resource);
    std::string header = "object " + first.substr(0, colon) + ": " + job.ComponentClass + "\r\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
  }
}

}  // namespace
}  // namespace navro
