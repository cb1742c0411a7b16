// Binary form stream to form text: the layout of objects, properties and
// continuation lines, the text of each kind of value, and the errors of a
// damaged form file.
#include <gtest/gtest.h>

#include <cstring>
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
using testing::Resource;
using testing::ResourceToText;

// A form stream of an unnamed TForm1 with the one property P = `value`.
std::string OneProperty(const std::string& value) {
  // The first closing 0 ends the properties and the second the root's children, so `value` must be
  // complete with any end byte of its own.
  return "TPF0" + Counted("TForm1") + Counted("") + Counted("P") + value + Bytes({0, 0});
}

// The text of `bytes` bytes of A5, two digits each; 32 bytes make the 64 digits of one full line.
std::string HexDigits(size_t bytes) {
  std::string digits;
  for (size_t i = 0; i < bytes; ++i) digits += "A5";
  return digits;
}

// Compares a whole form at once, where the other tests look at one feature each.
TEST(FormTextWriterTest, WritesTheSmallForm) {
  EXPECT_EQ(ResourceToText(Resource(testing::SmallFormStream())), testing::kSmallFormText);
}

// Integers are little-endian and signed: the bytes 00 80 of an int16 are -32768. Elements of a
// list go on lines of their own, two blanks deeper than the line that holds the list, and the
// closing bracket follows the last of them directly.
TEST(FormTextWriterTest, WritesEachKindOfValue) {
  // The binary rows straddle the line length. Up to 31 bytes stay on the property's line; from 32
  // on the digits start on a new line, and byte 33 opens a second one. High bytes such as E9 stay
  // inside the quotes, unlike in wide strings, where they become codes.
  struct Row {
    const char* name;
    std::string value;  // tag and payload
    std::string text;
  } rows[] = {
      {"int8", Bytes({2, 0x80}), "-128"},
      {"int8 zero", Bytes({2, 0}), "0"},
      {"int16", Bytes({3, 0x00, 0x80}), "-32768"},
      {"int32", Bytes({4, 0xFF, 0xFF, 0xFF, 0x7F}), "2147483647"},
      {"int32 lowest", Bytes({4, 0, 0, 0, 0x80}), "-2147483648"},
      {"empty string", Bytes({6, 0}), "''"},
      {"apostrophe and line break", Bytes({6}) + Counted("It's\r\n"), "'It'#39's'#13#10"},
      {"only codes", Bytes({6, 2, 0, 31}), "#0#31"},
      {"high bytes quoted", Bytes({6, 3, 0x80, 0xE9, 0xFF}), "'\x80\xE9\xFF'"},
      {"blank quoted", Bytes({6, 1, ' '}), "' '"},
      {"identifier with stops", Bytes({7}) + Counted("MainForm.Joists"), "MainForm.Joists"},
      {"false", Bytes({8}), "False"},
      {"true", Bytes({9}), "True"},
      {"empty set", Bytes({11, 0}), "[]"},
      {"one member", Bytes({11}) + Counted("akLeft") + Bytes({0}), "[akLeft]"},
      {"empty list", Bytes({1, 0}), "()"},
      {"empty binary", Bytes({10, 0, 0, 0, 0}), "{}"},
      {"binary", Bytes({10, 3, 0, 0, 0, 0x00, 0x9F, 0xFF}), "{009FFF}"},
      {"binary 31 bytes", Bytes({10, 31, 0, 0, 0}) + std::string(31, '\xA5'),
       "{" + HexDigits(31) + "}"},
      {"binary 32 bytes", Bytes({10, 32, 0, 0, 0}) + std::string(32, '\xA5'),
       "{\r\n    " + HexDigits(32) + "}"},
      {"binary 33 bytes", Bytes({10, 33, 0, 0, 0}) + std::string(33, '\xA5'),
       "{\r\n    " + HexDigits(32) + "\r\n    A5}"},
      {"list in list", Bytes({1, 2, 1, 1, 6, 1, 'a', 1, 0, 0, 0}),  // (1 ('a' ()))
       "(\r\n    1\r\n    (\r\n      'a'\r\n      ()))"},
      {"binary in list", Bytes({1, 10, 32, 0, 0, 0}) + std::string(32, '\xA5') + Bytes({0}),
       "(\r\n    {\r\n      " + HexDigits(32) + "})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ResourceToText(Resource(OneProperty(row.value))),
              "object TForm1\r\n  P = " + row.text + "\r\nend\r\n");
  }
}

TEST(FormTextWriterTest, WritesNumberText) {
  // 64 mantissa bits mark the 80-bit format that the stream uses. With any other long double the
  // ten bytes copied below would not be the number meant, so the test is skipped.
  if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "no 80-bit long double";
  // The rows show where the notation changes: 0.0001 is still plain while 0.00001 becomes 1E-5,
  // and 100 is plain while 3e9 becomes 3E9.
  struct Row {
    long double value;
    const char* text;
  } rows[] = {{0.5L, "0.5"},      {100.0L, "100"},     {12.5L, "12.5"}, {0.0001L, "0.0001"},
              {0.00001L, "1E-5"}, {1.5e20L, "1.5E20"}, {-0.5L, "-0.5"}, {3e9L, "3E9"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::string value(1, '\x05');
    // Only ten bytes belong to the number; a long double usually occupies 12 or 16 in memory, and
    // the padding must not get into the stream.
    value.append(reinterpret_cast<const char*>(&row.value), 10);
    EXPECT_EQ(ResourceToText(Resource(OneProperty(value))),
              std::string("object TForm1\r\n  P = ").append(row.text).append("\r\nend\r\n"));
  }
}

TEST(FormTextWriterTest, CutsClassAndObjectNamesTo63Characters) {
  // 70 characters, well over the limit, while the object name below exceeds it by just one.
  std::string long_class = "T" + std::string(69, 'x');
  std::string long_name(64, 'n');
  std::string stream = "TPF0" + Counted(long_class) + Counted(long_name) + Bytes({0, 0});
  // Only the text is cut. The stream holds the names at their full lengths of 70 and 64, and the
  // reader has to pass over all of it, or the leftover characters would be taken for the next
  // record.
  EXPECT_EQ(ResourceToText(Resource(stream)),
            "object " + long_name.substr(0, 63) + ": " + long_class.substr(0, 63) + "\r\nend\r\n");
}

TEST(FormTextWriterTest, IgnoresWhatFollowsTheRootObject) {
  // A complete form already, with no properties and no children; whatever is added to it below
  // must leave the text as it is.
  std::string stream = "TPF0" + Counted("TA") + Counted("") + Bytes({0, 0});
  std::string expected = "object TA\r\nend\r\n";
  // A second resource, then garbage.
  EXPECT_EQ(ResourceToText(Resource(stream) + Resource(stream) + "\xFF\x01"), expected);
  // The size field is not checked.
  EXPECT_EQ(ResourceToText(Resource(stream + "junk")), expected);
}

TEST(FormTextWriterTest, NameWithoutEndWithin76BytesPutsTheStreamAtByte86) {
  // Type and name take 3 + 76 = 79 bytes, and the seven after them bring the form stream to offset
  // 86. The filler is 01 rather than 0, so that it cannot pass for the end of the name.
  std::string resource = Bytes({0xFF, 0x0A, 0x00})  // type by number: 10
                         + std::string(76, 'N')     // name, no 0 byte
                         + std::string(7, '\x01')   // bytes 79..85, not looked at
                         + "TPF0" + Counted("TA") + Counted("") + Bytes({0, 0});
  EXPECT_EQ(ResourceToText(resource), "object TA\r\nend\r\n");
}

TEST(FormTextWriterTest, WritesLargeFormsWhole) {
  // Far more than one output block: 100000 bytes of data in 3125 lines.
  std::string data(100000, '\x5A');
  // A0 86 01 00 is 0x000186A0, which is 100000.
  std::string value = Bytes({10, 0xA0, 0x86, 0x01, 0}) + data;  // length 100000
  std::string text = ResourceToText(Resource(OneProperty(value)));
  std::string line = "\r\n    ";
  for (int i = 0; i < 32; ++i) line += "5A";
  std::string expected = "object TForm1\r\n  P = {";
  // 100000 bytes at 32 a line fill 3125 lines exactly, so no short line comes before the closing
  // brace. With 70 characters a line the text is 218750 long and passes the 64 KB block size
  // several times; a piece lost or doubled between blocks would show.
  for (int i = 0; i < 3125; ++i) expected += line;
  expected += "}\r\nend\r\n";
  EXPECT_EQ(text, expected);
}

// Nesting: objects and lists open at once, the root counted as the first.
std::string Nested(int objects, int lists) {
  std::string stream = "TPF0";
  // Each object is the first child of the one before, so all of them are open together when the
  // last is reached.
  for (int i = 0; i < objects; ++i) {
    if (i > 0) stream += '\0';  // the parent's end of properties
    stream += Counted("TA") + Counted("");
  }
  if (lists > 0) {
    // The lists hang on a property of the innermost object, which makes the deepest level
    // `objects` + `lists`.
    stream += Counted("P");
    // All the list tags come first and then as many end bytes, so each list is the single element
    // of the one around it.
    stream += std::string(lists, '\x01') + std::string(lists, '\0');
  }
  stream += '\0';                        // the innermost end of properties
  stream += std::string(objects, '\0');  // the ends of children
  return stream;
}

TEST(FormTextWriterTest, RefusesForms) {
  // Lacks both end bytes, so that the rows can stop the stream at a chosen point after the header.
  std::string tiny = "TPF0" + Counted("TA") + Counted("");
  // A file that does not begin as the expected resource type gives EInvalidImage, and anything
  // wrong after that gives EReadError. The last three rows reach level 257 with objects alone,
  // with lists below one root and with a mixture, since both kinds draw on the same limit.
  struct Row {
    const char* name;
    std::string resource;
    const char* error;
  } rows[] = {
      {"empty file", "", "EInvalidImage: Invalid stream format"},
      {"type byte only", Bytes({0xFF}), "EInvalidImage: Invalid stream format"},
      {"another type", Bytes({0xFF, 0x0E, 0x00, 'A', 0, 0x30, 0x10, 0, 0, 0, 0}),
       "EInvalidImage: Invalid stream format"},
      {"32-bit resource file", Bytes({0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0}),
       "EInvalidImage: Invalid stream format"},
      {"header cut short", Bytes({0xFF, 0x0A, 0x00, 'T', 'A'}), "EReadError: Stream read error"},
      {"no room for the signature", Resource("TPF"), "EReadError: Stream read error"},
      {"bad signature", Resource("TPF1" + Counted("TA") + Counted("") + Bytes({0, 0})),
       "EReadError: Invalid stream format"},
      {"ends in the header", Resource("TPF0" + Bytes({2, 'T'})), "EReadError: Stream read error"},
      {"ends before the end bytes", Resource(tiny + Bytes({0})), "EReadError: Stream read error"},
      {"ends in a value", Resource(tiny + Counted("P") + Bytes({4, 1, 2})),
       "EReadError: Stream read error"},
      {"string past the end", Resource(tiny + Counted("P") + Bytes({6, 200, 'a'})),
       "EReadError: Stream read error"},
      {"binary past the end",
       Resource(tiny + Counted("P") + Bytes({10, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2})),
       "EReadError: Stream read error"},
      {"tag 0 as a value", Resource(OneProperty(Bytes({0}))),
       "EReadError: Unsupported property value type 0"},
      {"tag 22", Resource(OneProperty(Bytes({22}))),
       "EReadError: Unsupported property value type 22"},
      {"tag 255 in a list", Resource(OneProperty(Bytes({1, 2, 1, 255, 0}))),
       "EReadError: Unsupported property value type 255"},
      {"infinity", Resource(OneProperty("\x05" + testing::Extended(0x7FFF, 1ULL << 63))),
       "EReadError: Unsupported floating point value"},
      {"NaN", Resource(OneProperty("\x05" + testing::Extended(0xFFFF, 3ULL << 62))),
       "EReadError: Unsupported floating point value"},
      {"257 objects", Resource(Nested(257, 0)), "EReadError: Invalid stream format"},
      {"root and 256 lists", Resource(Nested(1, 256)), "EReadError: Invalid stream format"},
      {"200 objects and 57 lists", Resource(Nested(200, 57)), "EReadError: Invalid stream format"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ErrorOf([&] { ResourceToText(row.resource); }), row.error);
  }
}

TEST(FormTextWriterTest, AcceptsNesting256Deep) {
  // Each pair adds up to 256, one less than the refused forms above.
  for (auto [objects, lists] : {std::pair{256, 0}, {1, 255}, {200, 56}}) {
    SCOPED_TRACE(objects);
    std::string text = ResourceToText(Resource(Nested(objects, lists)));
    // Each object is indented by two blanks more than its parent, so the innermost of 256 stands
    // behind 510. For a single object the prefix is empty and just the header is looked for.
    EXPECT_NE(text.find(std::string(2 * (objects - 1), ' ') + "object TA\r\n"), std::string::npos);
  }
}

// A target that takes nothing.
class FullDisk : public MemoryStream {
 public:
  // Fails on the first write whatever its size, so the result does not depend on how the text is
  // split into blocks.
  void Write(const void*, size_t) override { throw EWriteError("Stream write error"); }
};

TEST(FormTextWriterTest, PassesWriteErrorsOn) {
  MemoryStream source(Resource(testing::SmallFormStream()));
  FullDisk target;
  // The target's own exception has to reach the caller with type and message unchanged, not turned
  // into a read or format error.
  EXPECT_EQ(ErrorOf([&] { ObjectResourceToText(source, target); }),
            "EWriteError: Stream write error");
}

}  // namespace
}  // namespace navro
