// The form conversions and the component extraction on real form files: every
// form stream made of the known value tags converts to text and back to the
// same bytes (floating-point values excepted, which come back as the value of
// their text); the
// others fail with the reader's documented errors.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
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
#include "formconv/form_text_test_util.h"
#include "formconv/test_form_builder.h"
#include "platform/exceptions.h"
#include "platform/memory_stream.h"
#include "testing/resource_files.h"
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

using testing::ErrorOf;
using testing::ResourceToText;
using testing::TextToResource;

// UTF-16 units as UTF-8 (pairs of surrogates as one character).
std::string Utf8Of(const std::u16string& units) {
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    testing::AppendUtf8(out, c);
  }
  return out;
}

// Well-formed UTF-8 as UTF-16 units (the corpus holds no other).
std::u16string Utf16Of(const std::string& bytes) {
  std::u16string units;
  for (size_t i = 0; i < bytes.size();) {
    auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + k])); };
    uint32_t c;
    if (b(0) < 0x80) {
      c = b(0), i += 1;
    } else if (b(0) < 0xE0) {
      c = (b(0) & 0x1F) << 6 | (b(1) & 0x3F), i += 2;
    } else if (b(0) < 0xF0) {
      c = (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F), i += 3;
    } else {
      c = (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F), i += 4;
    }
    if (c > 0xFFFF) {
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
  }
  return units;
}

// The form stream that the text of `stream` reads back as: the same bytes,
// except for floating-point values, which come back as the value of their
// 15-digit text; one written as a whole number (no decimal point, no
// exponent) comes back as an integer with the narrowest tag. The text does
// not say which tag a string had: a wide or UTF-8 string whose characters
// all lie below 128 comes back as a plain string, and one that holds others
// takes the shorter of the two wide forms.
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
    if ((Peek() & kFilerFlagMarker) == kFilerFlagMarker) {
      const uint8_t flags = Peek();
      Copy(1);
      if (flags & kFlagChildPosition) Value();  // the position, an integer
    }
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
    if (tag == kTagLongString || tag == kTagWideString || tag == kTagUtf8String) {
      LaterString(tag);
      return;
    }
    Copy(1);
    switch (tag) {
      case kTagCollection:
        while (Peek() != kTagNull) {
          if (Peek() != kTagList) Value();  // the item's order index
          Copy(1);
          while (Peek() != 0) {
            Counted();
            Value();
          }
          Copy(1);
        }
        Copy(1);
        break;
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

  void LaterString(uint8_t tag) {
    size_t count = 0;
    for (int i = 4; i >= 1; --i) count = count << 8 | Byte(static_cast<size_t>(i));
    const size_t size = tag == kTagWideString ? 2 * count : count;
    std::string payload = in_.substr(at_ + 5, size);
    at_ += 5 + size;
    std::u16string units;
    if (tag == kTagWideString) {
      for (size_t i = 0; i < count; ++i) {
        units.push_back(static_cast<char16_t>(static_cast<uint8_t>(payload[2 * i]) |
                                              static_cast<uint8_t>(payload[2 * i + 1]) << 8));
      }
    } else if (tag == kTagUtf8String) {
      units = Utf16Of(payload);
    }
    bool wide = false;
    for (char16_t unit : units) wide = wide || unit >= 128;
    if (tag == kTagLongString || !wide) {
      std::string plain = tag == kTagLongString ? payload : std::string(units.begin(), units.end());
      if (plain.size() <= kMaxCountedLength) {
        out_.push_back(static_cast<char>(kTagString));
        out_.append(testing::Counted(plain));
      } else {
        out_.push_back(static_cast<char>(kTagLongString));
        out_.append(testing::LittleEndian(plain.size(), 4)).append(plain);
      }
      return;
    }
    std::string utf8 = Utf8Of(units);
    if (utf8.size() < 2 * units.size()) {
      out_.push_back(static_cast<char>(kTagUtf8String));
      out_.append(testing::LittleEndian(utf8.size(), 4)).append(utf8);
    } else {
      out_.push_back(static_cast<char>(kTagWideString));
      out_.append(testing::LittleEndian(units.size(), 4));
      for (char16_t unit : units) {
        out_.push_back(static_cast<char>(unit & 0xFF));
        out_.push_back(static_cast<char>(unit >> 8));
      }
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

// The binary forms of the 32-bit versions: their text reads back as the
// same stream, but for what the text cannot tell (see ExpectedRoundTrip).
// Of the corpus, two change: the nine empty wide strings of 073 each come
// back as an empty plain string, 12 00 00 00 00 as 06 00, so that its stream
// is 27 bytes shorter; and 075's floating-point dates that are whole numbers
// (Date = 36648) come back as integers, as they do from Delphi 1 forms. The
// text of the round trip is the same text.
TEST_F(CorpusTest, LaterBinaryFormsConvertToTextAndBack) {
  std::vector<std::string> changed;
  int checked = 0;
  for (const CorpusForm& form : forms_) {
    if (!IsLaterBinaryForm(form)) continue;
    SCOPED_TRACE("corpus form " + form.id);
    std::string dfm = testing::ReadFile(form.dfm_path);
    try {
      std::string text = ResourceToText(dfm);
      std::string resource = TextToResource(text);
      std::string stream = testing::StreamOf(dfm);
      std::string expected = ExpectedRoundTrip(stream).Stream();
      EXPECT_TRUE(SameBytes(testing::ResourceOf(expected), resource));
      EXPECT_EQ(ResourceToText(resource), text);
      if (expected != stream) {
        changed.push_back(form.id);
        if (form.id == "073") {
          EXPECT_EQ(stream.size() - expected.size(), 27u);
        }
      }
    } catch (const Exception& e) {
      ADD_FAILURE() << e.ClassName() << ": " << e.what();
    }
    ++checked;
  }
  EXPECT_EQ(checked, 9);
  EXPECT_EQ(changed, (std::vector<std::string>{"073", "075"}));
}

// What a form text holds, independent of how it is laid out: its words
// (keywords in small letters), its punctuation, each string value as its
// UTF-16 units however it is split and coded, each number as its value to
// 15 digits (with its suffix), and each binary value as its digits.
std::vector<std::string> ContentOf(const std::string& text) {
  std::vector<std::string> items;
  size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  while (i < text.size()) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) <= ' ') {
      ++i;
    } else if (c == '\'' || c == '#') {
      std::u16string units;
      for (;;) {
        while (i < text.size() && (text[i] == '\'' || text[i] == '#')) {
          if (text[i] == '#') {
            size_t end = i + 1;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
            units.push_back(static_cast<char16_t>(std::stoul(text.substr(i + 1, end - i - 1))));
            i = end;
          } else {
            for (++i; i < text.size(); ++i) {
              if (text[i] == '\'') {
                if (i + 1 < text.size() && text[i + 1] == '\'') {
                  ++i;
                } else {
                  break;
                }
              }
              units.push_back(static_cast<unsigned char>(text[i]));
            }
            ++i;
          }
        }
        // A "+" joins the next piece, on this line or a later one.
        size_t next = text.find_first_not_of(" \t\r\n", i);
        if (next == std::string::npos || text[next] != '+') break;
        i = text.find_first_not_of(" \t\r\n", next + 1);
      }
      items.push_back("string " + Utf8Of(units));
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
      size_t end = i + 1;
      while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) ||
                                   text[end] == '.' || text[end] == 'E' || text[end] == 'e' ||
                                   ((text[end] == '-' || text[end] == '+') &&
                                    (text[end - 1] == 'E' || text[end - 1] == 'e')))) {
        ++end;
      }
      char number[64];
      std::snprintf(number, sizeof number, "number %.14Le",
                    std::strtold(text.substr(i, end - i).c_str(), nullptr));
      items.push_back(number);
      i = end;
    } else if (c == '{') {
      size_t end = text.find('}', i);
      std::string digits;
      for (size_t k = i + 1; k < end; ++k) {
        if (std::isxdigit(static_cast<unsigned char>(text[k]))) digits.push_back(text[k]);
      }
      items.push_back("binary " + digits);
      i = end + 1;
    } else if (is_word(c)) {
      size_t end = i;
      while (end < text.size() && is_word(text[end])) ++end;
      std::string word = text.substr(i, end - i);
      for (const char* keyword : {"object", "inherited", "inline", "item", "end"}) {
        if (SameTextAscii(word, keyword)) word = keyword;
      }
      items.push_back(word);
      i = end;
    } else {
      items.push_back(std::string(1, c));
      ++i;
    }
  }
  return items;
}

// The text form files that later versions write: read into a form stream and
// written as text, they give a text that reads back to the same stream and
// holds the same content: names, tree, strings, numbers and data.
TEST_F(CorpusTest, TextFormFilesReadAndComeBackWithTheirContent) {
  int checked = 0;
  for (const CorpusForm& form : forms_) {
    if (form.Field("dfm_kind") != "text") continue;
    SCOPED_TRACE("corpus form " + form.id);
    std::string original = testing::ReadFile(form.dfm_path);
    try {
      std::string resource = TextToResource(original);
      std::string text = ResourceToText(resource);
      EXPECT_TRUE(SameBytes(resource, TextToResource(text)));
      EXPECT_EQ(ContentOf(text), ContentOf(original));
    } catch (const Exception& e) {
      ADD_FAILURE() << e.ClassName() << ": " << e.what();
    }
    ++checked;
  }
  EXPECT_EQ(checked, 7);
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
// Of every form file but the damaged one, binary or text, of every version.
// A first component without a name, one named like its class and one that
// comes from an ancestor form are reported, and nothing is written.
TEST_F(CorpusTest, ConvertFormMakesTheFirstComponentTheRoot) {
  int converted = 0;
  for (const CorpusForm& form : forms_) {
    if (form.Field("notes").find("DAMAGED") != std::string::npos) continue;
    SCOPED_TRACE("corpus form " + form.id);
    testing::ScopedTempDir out;
    JobFields job;
    job.SourceUnit = form.dfm_path.substr(0, form.dfm_path.size() - 4) + ".pas";
    job.TargetUnit = out.File("comp.pas");
    const std::string& first = form.Field("first_component");
    std::string form_file = testing::ReadFile(form.dfm_path);
    std::string form_text =
        form.Field("dfm_kind") == "text" ? form_file : ResourceToText(form_file);
    // The first component's header: the first line two blanks deep that
    // begins an object.
    bool from_ancestor = false;
    for (size_t at = form_text.find("\n  "); at != std::string::npos;
         at = form_text.find("\n  ", at + 1)) {
      std::string_view line = std::string_view(form_text).substr(at + 3, 10);
      if (line.starts_with("object ") || line.starts_with("inherited ") ||
          line.starts_with("inline ")) {
        from_ancestor = !line.starts_with("object ");
        break;
      }
    }
    ::testing::internal::CaptureStderr();
    try {
      ConvertForm(job);
      ::testing::internal::GetCapturedStderr();
    } catch (const EAbort&) {
      std::string box = ::testing::internal::GetCapturedStderr();
      size_t colon = first.find(": ");
      bool unnamed = colon == 0;
      bool own_class = colon != std::string::npos && UpperCase("T" + first.substr(0, colon)) ==
                                                         UpperCase(first.substr(colon + 2));
      EXPECT_TRUE(first == "(none)" || from_ancestor || unnamed || own_class) << box;
      EXPECT_EQ(testing::ListDir(out.path()), std::vector<std::string>{});
      continue;
    } catch (const Exception& e) {
      ::testing::internal::GetCapturedStderr();
      ADD_FAILURE() << e.ClassName() << ": " << e.what();
      continue;
    }
    EXPECT_FALSE(from_ancestor);
    ++converted;
    size_t colon = first.find(": ");
    ASSERT_NE(colon, std::string::npos) << first;
    EXPECT_EQ(job.ComponentClass, "T" + first.substr(0, colon));
    EXPECT_EQ(job.AncestorClass, first.substr(colon + 2));
    EXPECT_EQ(testing::ListDir(out.path()), std::vector<std::string>{"comp.res"});
    // A form of the later versions, and every text form file, gives a
    // 32-bit resource file; either is named after the new class, in capitals.
    auto resource = testing::ReadOneResource(testing::ReadFile(out.File("comp.res")));
    ASSERT_TRUE(resource.has_value());
    EXPECT_EQ(resource->is_32_bit, job.LaterFormat || job.TextFormFile);
    EXPECT_EQ(resource->name, UpperCase(job.ComponentClass));
    // The component's resource reads back, and its root has the new class.
    std::string text = ResourceToText(testing::ResourceOf(resource->data));
    std::string header = "object " + first.substr(0, colon) + ": " + job.ComponentClass + "\r\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
  }
  EXPECT_GT(converted, 60);
}

}  // namespace
}  // namespace navro
