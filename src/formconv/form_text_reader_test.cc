// Form text to resource: the tokens, the structure and the values the reader
// takes, the narrowest integer tags, and every error with its message and line.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "formconv/form_text.h"
#include "formconv/form_text_test_util.h"
#include "platform/exceptions.h"
#include "platform/memory_stream.h"

namespace navro {
namespace {

using testing::Bytes;
using testing::Counted;
using testing::ErrorOf;
using testing::TextToResource;

// The form stream inside the resource written for `text`.
std::string TextToStream(const std::string& text) {
  std::string resource = TextToResource(text);
  size_t name_end = resource.find('\0', 3);
  return resource.substr(name_end + 7);
}

// The bytes of the value of property P in `text` "object TA P = <value> end".
std::string ValueBytes(const std::string& value) {
  std::string stream = TextToStream("object TA\r\n  P = " + value + "\r\nend\r\n");
  std::string head = "TPF0" + Counted("TA") + Counted("") + Counted("P");
  EXPECT_EQ(stream.substr(0, head.size()), head);
  EXPECT_EQ(stream.substr(stream.size() - 2), Bytes({0, 0}));
  return stream.substr(head.size(), stream.size() - head.size() - 2);
}

TEST(FormTextReaderTest, ReadsTheSmallForm) {
  EXPECT_EQ(TextToStream(testing::kSmallFormText), testing::SmallFormStream());
}

TEST(FormTextReaderTest, WritesTheResourceHeaderForTheRootClass) {
  std::string resource = TextToResource("object Button1: TButton1\r\nend\r\n");
  std::string stream = "TPF0" + Counted("TButton1") + Counted("Button1") + Bytes({0, 0});
  EXPECT_EQ(resource, Bytes({0xFF, 0x0A, 0x00})                                // type by number: 10
                          + "TBUTTON1" + Bytes({0x00})                         // name, its end
                          + Bytes({0x30, 0x10})                                // memory flags
                          + Bytes({static_cast<int>(stream.size()), 0, 0, 0})  // size
                          + stream);
}

TEST(FormTextReaderTest, StoresIntegersWithTheNarrowestTag) {
  struct Row {
    const char* text;
    std::string bytes;
  } rows[] = {
      {"0", Bytes({2, 0})},
      {"127", Bytes({2, 0x7F})},
      {"-128", Bytes({2, 0x80})},
      {"128", Bytes({3, 0x80, 0x00})},
      {"-129", Bytes({3, 0x7F, 0xFF})},
      {"32767", Bytes({3, 0xFF, 0x7F})},
      {"-32768", Bytes({3, 0x00, 0x80})},
      {"32768", Bytes({4, 0x00, 0x80, 0x00, 0x00})},
      {"-32769", Bytes({4, 0xFF, 0x7F, 0xFF, 0xFF})},
      {"2147483647", Bytes({4, 0xFF, 0xFF, 0xFF, 0x7F})},
      {"-2147483648", Bytes({4, 0x00, 0x00, 0x00, 0x80})},
      {"2147483648", Bytes({19, 0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0})},
      {"-2147483649", Bytes({19, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"9223372036854775807", Bytes({19, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
      {"-9223372036854775808", Bytes({19, 0, 0, 0, 0, 0, 0, 0, 0x80})},
      {"007", Bytes({2, 7})},
      {"-0", Bytes({2, 0})},
      {"$FF", Bytes({3, 0xFF, 0x00})},
      {"$7fff", Bytes({3, 0xFF, 0x7F})},
      {"$FFFFFFFF", Bytes({2, 0xFF})},
      {"$80000000", Bytes({4, 0x00, 0x00, 0x00, 0x80})},
      {"$00000001", Bytes({2, 1})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ValueBytes(row.text), row.bytes);
  }
}

TEST(FormTextReaderTest, ReadsEachKindOfValue) {
  struct Row {
    const char* text;
    std::string bytes;
  } rows[] = {
      {"''", Bytes({6, 0})},
      {"'It''s'", Bytes({6}) + Counted("It's")},
      {"'It'#39's'#13#10", Bytes({6}) + Counted("It's\r\n")},
      {"#65#66'C'", Bytes({6}) + Counted("ABC")},
      {"#", Bytes({6, 1, 0})},
      {"#321", Bytes({18, 1, 0, 0, 0, 0x41, 0x01})},         // a wide character
      {"#1000000065", Bytes({18, 1, 0, 0, 0, 0x41, 0xCA})},  // modulo 65536
      {"'\x80\xE9\xFF'", Bytes({6, 3, 0x80, 0xE9, 0xFF})},
      {"'a\tb'", Bytes({6}) + Counted("a\tb")},
      {"False", Bytes({8})},
      {"True", Bytes({9})},
      {"true", Bytes({7}) + Counted("true")},
      {"FALSE", Bytes({7}) + Counted("FALSE")},
      {"MainForm.Joists", Bytes({7}) + Counted("MainForm.Joists")},
      {"True . X", Bytes({7}) + Counted("True.X")},
      {"_a1", Bytes({7}) + Counted("_a1")},
      {"[]", Bytes({11, 0})},
      {"[fsBold]", Bytes({11}) + Counted("fsBold") + Bytes({0})},
      {"[a,b , c]", Bytes({11}) + Counted("a") + Counted("b") + Counted("c") + Bytes({0})},
      {"()", Bytes({1, 0})},
      {"(1 'a' (x))", Bytes({1, 2, 1, 6, 1, 'a', 1, 7, 1, 'x', 0, 0})},
      {"{}", Bytes({10, 0, 0, 0, 0})},
      {"{0aFf}", Bytes({10, 2, 0, 0, 0, 0x0A, 0xFF})},
      {"{ 00\r\n 11 22\r\n}", Bytes({10, 3, 0, 0, 0, 0x00, 0x11, 0x22})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ValueBytes(row.text), row.bytes);
  }
}

TEST(FormTextReaderTest, ReadsFloatingPointNumbers) {
  if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "no 80-bit long double";
  struct Row {
    const char* text;
    long double value;
  } rows[] = {{"0.5", 0.5L}, {"1E-5", 1e-5L}, {"1.5E20", 1.5e20L}, {"-.5", -0.5L}, {"5.", 5.0L}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::string expected(1, '\x05');
    expected.append(reinterpret_cast<const char*>(&row.value), 10);
    EXPECT_EQ(ValueBytes(row.text), expected);
  }
}

TEST(FormTextReaderTest, TakesNamesKeywordsAndLayoutFreely) {
  std::string name(70, 'n'), cls = "T" + std::string(69, 'c');
  // Keywords in any case, an unnamed child, everything on one line, names cut
  // to 63, dotted property names, and nothing looked at behind the final end.
  std::string text = "OBJECT " + name + ":" + cls + " Font . Name='A' oBjEcT TB EnD End 'junk";
  EXPECT_EQ(TextToStream(text), "TPF0" + Counted(cls.substr(0, 63)) + Counted(name.substr(0, 63)) +
                                    Counted("Font.Name") + Bytes({6}) + Counted("A") + Bytes({0}) +
                                    Counted("TB") + Counted("") + Bytes({0, 0}) + Bytes({0}));
  // A 0 byte ends the text.
  EXPECT_EQ(TextToStream(std::string("object TA end\0 junk", 19)),
            "TPF0" + Counted("TA") + Counted("") + Bytes({0, 0}));
}

TEST(FormTextReaderTest, CutsTokensTo255CharactersButNotStrings) {
  std::string long_text(300, 'x');
  EXPECT_EQ(ValueBytes("'" + long_text + "'"), Bytes({12, 0x2C, 0x01, 0, 0}) + long_text);
  EXPECT_EQ(ValueBytes(long_text), Bytes({7}) + Counted(long_text.substr(0, 255)));
  EXPECT_EQ(ValueBytes(std::string(200, 'a') + "." + std::string(200, 'b')),
            Bytes({7}) + Counted(std::string(200, 'a') + "." + std::string(54, 'b')));
  std::string digits(300, '9');
  EXPECT_EQ(ErrorOf([&] { ValueBytes(digits); }),
            "EConvertError: '" + digits.substr(0, 255) + "' is not a valid integer value");
}

// `depth` objects, each on its own line, the innermost holding `lists` lists.
std::string NestedText(int objects, int lists) {
  std::string text;
  for (int i = 0; i < objects; ++i) text += "object TA\r\n";
  if (lists > 0) text += "P = " + std::string(lists, '(') + std::string(lists, ')') + "\r\n";
  for (int i = 0; i < objects; ++i) text += "end\r\n";
  return text;
}

TEST(FormTextReaderTest, AcceptsNesting256Deep) {
  for (auto [objects, lists] : {std::pair{256, 0}, {1, 255}, {200, 56}}) {
    SCOPED_TRACE(objects);
    std::string text = NestedText(objects, lists);
    EXPECT_EQ(ErrorOf([&] { TextToResource(text); }), "no error");
  }
}

TEST(FormTextReaderTest, RefusesTextWithTheExactMessage) {
  struct Row {
    std::string text;
    std::string error;
  } rows[] = {
      {"", "EParserError: OBJECT expected on line 1"},
      {"\r\n\r\n  objects TA end", "EParserError: OBJECT expected on line 3"},
      {"'object' TA end", "EParserError: OBJECT expected on line 1"},
      {"object\r\n", "EParserError: Identifier expected on line 2"},
      {"object A: 5 end", "EParserError: Identifier expected on line 1"},
      {"object TA\r\n  Left 5\r\nend", "EParserError: ''='' expected on line 2"},
      {"object TA\r\n  Left\r\n= 5\r\nend", "no error"},
      {"object TA\r  Left 5\r\nend", "EParserError: ''='' expected on line 1"},  // CR alone
      {"object TA\r\n  object TB\r\n  end\r\n  Left = 1\r\nend",
       "EParserError: OBJECT expected on line 4"},
      {"object TA\r\n  Left = 1\r\n", "EParserError: Identifier expected on line 3"},
      {"object TA\r\n  object TB\r\n  end\r\n", "EParserError: OBJECT expected on line 4"},
      {"object TA\r\n  Items = (\r\n    'a'", "EParserError: Invalid property value on line 3"},
      {"object TA\r\n  P = 'abc\r\nend", "EParserError: Invalid string constant on line 2"},
      {"object TA\r\n  P = 'abc", "EParserError: Invalid string constant on line 2"},
      {"object TA\r\n  P = 'a'#13'b\nc'", "EParserError: Invalid string constant on line 2"},
      {"object TA\r\n  P = =\r\nend", "EParserError: Invalid property value on line 2"},
      {"object TA\r\n  P = +1\r\nend", "EParserError: Invalid property value on line 2"},
      {"object TA\r\n  P = {0}\r\nend", "EParserError: Invalid binary value on line 2"},
      {"object TA\r\n  P = {0 0}\r\nend", "EParserError: Invalid binary value on line 2"},
      {"object TA\r\n  P = {00\r\n    0G}\r\nend", "EParserError: Invalid binary value on line 3"},
      {"object TA\r\n  P = {\r\n", "EParserError: Invalid binary value on line 3"},
      {"object TA P = [a b] end", "EParserError: '','' expected on line 1"},
      {"object TA P = [1] end", "EParserError: Identifier expected on line 1"},
      {"object TA P = [a,] end", "EParserError: Identifier expected on line 1"},
      {"object TA Font. = 1 end", "EParserError: Identifier expected on line 1"},
      {"object TA P = A.'b' end", "EParserError: Identifier expected on line 1"},
      {"object TA 5 = 1 end", "EParserError: Identifier expected on line 1"},
      {"object TA P = 9223372036854775808 end",
       "EConvertError: '9223372036854775808' is not a valid integer value"},
      {"object TA P = -9223372036854775809 end",
       "EConvertError: '-9223372036854775809' is not a valid integer value"},
      {"object TA P = $100000000 end", "EConvertError: '$100000000' is not a valid integer value"},
      {"object TA P = $000000001 end", "EConvertError: '$000000001' is not a valid integer value"},
      {"object TA P = $ end", "EConvertError: '$' is not a valid integer value"},
      {"object TA P = - end", "EConvertError: '-' is not a valid integer value"},
      {"object TA P = 1E end", "EConvertError: '1E' is not a valid floating point value"},
      {"object TA P = 1-2 end", "EConvertError: '1-2' is not a valid floating point value"},
      {"object TA P = 1.2.3 end", "EConvertError: '1.2.3' is not a valid floating point value"},
      {NestedText(257, 0), "EParserError: Nesting too deep on line 257"},
      {NestedText(1, 256), "EParserError: Nesting too deep on line 2"},
      {NestedText(200, 57), "EParserError: Nesting too deep on line 201"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.substr(0, 60));
    EXPECT_EQ(ErrorOf([&] { TextToResource(row.text); }), row.error);
  }
}

TEST(FormTextReaderTest, WritesNothingWhenTheTextFails) {
  MemoryStream source("object TA\r\n  P = =\r\nend\r\n"), target;
  EXPECT_THROW(ObjectTextToResource(source, target), EParserError);
  EXPECT_EQ(target.Bytes(), "");
}

}  // namespace
}  // namespace navro
