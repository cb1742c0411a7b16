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
  // The search starts at 3 because the third byte, the high half of the type number, is itself 0
  // and would be taken for the end of the name.
  size_t name_end = resource.find('\0', 3);
  // Seven bytes are passed over from the end of the name: its 0, two of memory flags and four of
  // size. For TBUTTON1 the 0 stands at offset 11, so the form stream begins at 18.
  return resource.substr(name_end + 7);
}

// The bytes of the value of property P in `text` "object TA P = <value> end".
std::string ValueBytes(const std::string& value) {
  std::string stream = TextToStream("object TA\r\n  P = " + value + "\r\nend\r\n");
  std::string head = "TPF0" + Counted("TA") + Counted("") + Counted("P");
  // Checking the head here lets the rows list nothing but a tag and what follows it; a fault in
  // the names shows up as a failure of its own.
  EXPECT_EQ(stream.substr(0, head.size()), head);
  // ReadObject writes two zeros at the root's end: the first closes its property list, the second
  // its list of child objects.
  EXPECT_EQ(stream.substr(stream.size() - 2), Bytes({0, 0}));
  return stream.substr(head.size(), stream.size() - head.size() - 2);
}

TEST(FormTextReaderTest, ReadsTheSmallForm) {
  EXPECT_EQ(TextToStream(testing::kSmallFormText), testing::SmallFormStream());
}

// The resource is named after the root's class in capitals, not after the object. The size counts
// the form stream alone: 4 for the signature, 9 and 8 for the counted names and 2 end bytes make
// 23, which fits the low byte of the field, so the other three are 0.
TEST(FormTextReaderTest, WritesTheResourceHeaderForTheRootClass) {
  std::string resource = TextToResource("object Button1: TButton1\r\nend\r\n");
  // The stream puts the class before the object's name, the reverse of the text. ReadObject takes
  // the first symbol for the class and swaps it into the name when a colon follows.
  std::string stream = "TPF0" + Counted("TButton1") + Counted("Button1") + Bytes({0, 0});
  EXPECT_EQ(resource, Bytes({0xFF, 0x0A, 0x00})                                // type by number: 10
                          + "TBUTTON1" + Bytes({0x00})                         // name, its end
                          + Bytes({0x30, 0x10})                                // memory flags
                          + Bytes({static_cast<int>(stream.size()), 0, 0, 0})  // size
                          + stream);
}

// The rows stand on both sides of each limit in WriteInteger, so moving a comparison by one fails
// here. A hexadecimal token becomes a signed 32-bit number before its width is chosen: $FFFFFFFF
// is -1 and takes one byte, while $FF is 255 and needs two.
TEST(FormTextReaderTest, StoresIntegersWithTheNarrowestTag) {
  struct Row {
    const char* text;
    // The tag comes first (2, 3, 4 or 19 for one, two, four or eight bytes), then the value with
    // its low byte first. So -129, which is FF7F in 16 bits, is stored as 3, 7F, FF.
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

// These rows fix the exact bytes of each value form. A number sign without digits gives code 0,
// and 1000000065 leaves 51777, or CA41, modulo 65536. True and False count only in that spelling
// and only as the whole name: "True . X" is joined to True.X before it is compared, and so becomes
// an identifier.
TEST(FormTextReaderTest, ReadsEachKindOfValue) {
  struct Row {
    const char* text;
    // Lists, sets and binary data end differently, and the rows show it. A list closes with a 0
    // tag, so the nested one ends in two zeros; a set closes with an empty counted name, also a
    // single 0; binary data has no end mark but a four-byte length in front, which counts bytes,
    // not digits.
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
  // The expected bytes come from the compiler's own long double, which matches the stream's 80-bit
  // format only when its mantissa has 64 bits. Elsewhere the comparison would mean nothing, so the
  // test is skipped.
  if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "no 80-bit long double";
  struct Row {
    const char* text;
    long double value;
  } rows[] = {{"0.5", 0.5L}, {"1E-5", 1e-5L}, {"1.5E20", 1.5e20L}, {"-.5", -0.5L}, {"5.", 5.0L}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::string expected(1, '\x05');
    // Only the first ten bytes of a long double hold the number. What lies behind them is padding
    // with no fixed content and must stay out of the comparison.
    expected.append(reinterpret_cast<const char*>(&row.value), 10);
    EXPECT_EQ(ValueBytes(row.text), expected);
  }
}

TEST(FormTextReaderTest, TakesNamesKeywordsAndLayoutFreely) {
  // Both names are 70 characters long, seven more than the reader keeps. The class keeps its T and
  // 62 of the 69 letters behind it.
  std::string name(70, 'n'), cls = "T" + std::string(69, 'c');
  // Keywords in any case, an unnamed child, everything on one line, names cut
  // to 63, dotted property names, and nothing looked at behind the final end.
  std::string text = "OBJECT " + name + ":" + cls + " Font . Name='A' oBjEcT TB EnD End 'junk";
  // The junk at the end opens a string and never closes it, so taking even one token after the
  // root's end would raise an error. In the expected bytes the first lone 0 ends the root's
  // properties, the pair ends TB, and the last 0 ends the root's children.
  EXPECT_EQ(TextToStream(text), "TPF0" + Counted(cls.substr(0, 63)) + Counted(name.substr(0, 63)) +
                                    Counted("Font.Name") + Bytes({6}) + Counted("A") + Bytes({0}) +
                                    Counted("TB") + Counted("") + Bytes({0, 0}) + Bytes({0}));
  // A 0 byte ends the text.
  EXPECT_EQ(TextToStream(std::string("object TA end\0 junk", 19)),
            "TPF0" + Counted("TA") + Counted("") + Bytes({0, 0}));
}

TEST(FormTextReaderTest, CutsTokensTo255CharactersButNotStrings) {
  std::string long_text(300, 'x');
  // 300 is 012C in hexadecimal. A string past 255 bytes changes to tag 12 with a four-byte length
  // instead of losing its tail.
  EXPECT_EQ(ValueBytes("'" + long_text + "'"), Bytes({12, 0x2C, 0x01, 0, 0}) + long_text);
  EXPECT_EQ(ValueBytes(long_text), Bytes({7}) + Counted(long_text.substr(0, 255)));
  // The limit covers the joined name, not each part: 200 characters and the full stop leave room
  // for 54 of the second 200.
  EXPECT_EQ(ValueBytes(std::string(200, 'a') + "." + std::string(200, 'b')),
            Bytes({7}) + Counted(std::string(200, 'a') + "." + std::string(54, 'b')));
  std::string digits(300, '9');
  // The 255 nines that are left still exceed 64 bits, so the conversion fails, and the message
  // quotes the token as cut.
  EXPECT_EQ(ErrorOf([&] { ValueBytes(digits); }),
            "EConvertError: '" + digits.substr(0, 255) + "' is not a valid integer value");
}

// `depth` objects, each on its own line, the innermost holding `lists` lists.
std::string NestedText(int objects, int lists) {
  std::string text;
  // One object to a line makes its line number equal to its depth, so the line in a nesting error
  // tells which level was refused.
  for (int i = 0; i < objects; ++i) text += "object TA\r\n";
  if (lists > 0) text += "P = " + std::string(lists, '(') + std::string(lists, ')') + "\r\n";
  for (int i = 0; i < objects; ++i) text += "end\r\n";
  return text;
}

TEST(FormTextReaderTest, AcceptsNesting256Deep) {
  // Objects and lists draw on one allowance. The root has depth 1 and the k-th list inside an
  // object of depth d is refused once d + k exceeds 256, so 1 + 255 and 200 + 56 both land exactly
  // on the limit.
  for (auto [objects, lists] : {std::pair{256, 0}, {1, 255}, {200, 56}}) {
    SCOPED_TRACE(objects);
    std::string text = NestedText(objects, lists);
    EXPECT_EQ(ErrorOf([&] { TextToResource(text); }), "no error");
  }
}

// The line reported is that of the token at which reading stopped, which may come after the real
// slip. A missing end shows up as a missing identifier while properties are being read, but as a
// missing object once a child has been read, since ReadObject accepts no property after the first
// child. The EConvertError rows carry no line.
TEST(FormTextReaderTest, RefusesTextWithTheExactMessage) {
  struct Row {
    std::string text;
    // Some rows fail on form rather than size: $000000001 is only 1, but nine hexadecimal digits
    // are one too many. The row expecting no error shows that a line end may stand before the
    // equals sign, and the row with a lone carriage return that it does not advance the line
    // count.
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
    // The nested texts run to about four thousand characters, so the trace shows just the start of
    // each.
    SCOPED_TRACE(row.text.substr(0, 60));
    EXPECT_EQ(ErrorOf([&] { TextToResource(row.text); }), row.error);
  }
}

// The values of the 32-bit versions, by the text that stands for them.
TEST(FormTextReaderTest, ReadsTheLaterValues) {
  // The two lengths lie on either side of what a one-byte count can hold. 255 bytes keep tag 6;
  // 256 take tag 12. Joining 255 and 1 gives the same bytes as one string of 256, because the tag
  // is chosen after the last piece.
  std::string x255(255, 'x'), x256(256, 'x');
  // The currency rows follow the rounding in TextToCurrency. 1.5 has the odd whole part 1 and goes
  // up to 2, and 2.5 stays at the even 2. In -2.51 a digit stands behind the 5, so it is no tie:
  // the magnitude becomes 3 and the result -3. For 1.5E1 the exponent moves the point behind both
  // digits, which gives 15 with no fraction.
  struct Row {
    std::string text;
    // A single too small for its type is stored as zero but keeps its sign, hence the final 80 for
    // -1E-50. The long decimal just above 1 lies past 1 + 2^-24, the midpoint between 1 and the
    // next single, so it must give the upper one. The nested collection ends in four zeros: inner
    // item, inner collection, outer item, outer collection.
    std::string bytes;
  } rows[] = {
      // Strings joined by "+", on one line or over several; the property
      // line may end after "= " with the value on the next lines.
      {"'ab' + 'cd'", Bytes({6}) + Counted("abcd")},
      {"\r\n    'ab' +\r\n    #67'd' +\r\n    ''", Bytes({6}) + Counted("abCd")},
      {"'" + x255 + "'", Bytes({6}) + Counted(x255)},
      {"'" + x256 + "'", Bytes({12, 0x00, 0x01, 0, 0}) + x256},
      {"'" + x255 + "' + 'x'", Bytes({12, 0x00, 0x01, 0, 0}) + x256},
      // Plain values: codes below 128, raw bytes 128-255; #n modulo 65536.
      {"#127'\xE9'", Bytes({6, 2, 0x7F, 0xE9})},
      {"#65601", Bytes({6}) + Counted("A")},
      // Wide values: UTF-8 when it is shorter than UTF-16, else UTF-16.
      {"#128", Bytes({18, 1, 0, 0, 0, 0x80, 0x00})},
      {"#65664", Bytes({18, 1, 0, 0, 0, 0x80, 0x00})},
      {"#1060", Bytes({18, 1, 0, 0, 0, 0x24, 0x04})},  // 2 UTF-8 bytes, 1 unit
      {"#1060#1061", Bytes({18, 2, 0, 0, 0, 0x24, 0x04, 0x25, 0x04})},
      {"#1060' '", Bytes({20, 3, 0, 0, 0, 0xD0, 0xA4, 0x20})},  // 3 bytes, 2 units
      {"'a' + #1060", Bytes({20, 3, 0, 0, 0, 0x61, 0xD0, 0xA4})},
      {"#8364'a'", Bytes({18, 2, 0, 0, 0, 0xAC, 0x20, 0x61, 0x00})},  // 4 bytes, 2 units
      {"#8364'ab'", Bytes({20, 5, 0, 0, 0, 0xE2, 0x82, 0xAC, 0x61, 0x62})},
      // A surrogate pair written as two codes is one character; one without
      // its partner keeps the value UTF-16.
      {"#55357#56832", Bytes({18, 2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE})},
      {"'ab'#55357#56832", Bytes({20, 6, 0, 0, 0, 0x61, 0x62, 0xF0, 0x9F, 0x98, 0x80})},
      {"'abc'#55357", Bytes({18, 4, 0, 0, 0, 0x61, 0, 0x62, 0, 0x63, 0, 0x3D, 0xD8})},
      // Raw bytes 128-255 in a wide value are Windows-1252 characters.
      {"'\xE9\x80'#1060", Bytes({18, 3, 0, 0, 0, 0xE9, 0x00, 0xAC, 0x20, 0x24, 0x04})},
      {"'\xE9 abc'#1060", Bytes({20, 8, 0, 0, 0, 0xC3, 0xA9, 0x20, 0x61, 0x62, 0x63, 0xD0, 0xA4})},
      {"#1060 + '\x80'", Bytes({18, 2, 0, 0, 0, 0x24, 0x04, 0xAC, 0x20})},
      // nil exactly so is the empty reference; any other spelling a name.
      {"nil", Bytes({13})},
      {"Nil", Bytes({7}) + Counted("Nil")},
      {"NIL", Bytes({7}) + Counted("NIL")},
      {"nil.X", Bytes({7}) + Counted("nil.X")},
      // Numbers with a type letter: single, currency (value x 10000), date.
      {"15000c", Bytes({16, 0x98, 0x3A, 0, 0, 0, 0, 0, 0})},
      {"-2.5s", Bytes({15, 0x00, 0x00, 0x20, 0xC0})},
      {"1E3d", Bytes({17, 0, 0, 0, 0, 0, 0x40, 0x8F, 0x40})},
      {"0.5D", Bytes({17, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F})},
      {"0.1S", Bytes({15, 0xCD, 0xCC, 0xCC, 0x3D})},
      // A value a hair above the midpoint of two singles: rounded through 80
      // bits it would become the midpoint and then the even neighbour.
      {"1.000000059604644775390625000001s", Bytes({15, 0x01, 0x00, 0x80, 0x3F})},
      {"1E-50s", Bytes({15, 0, 0, 0, 0})},
      {"-1E-50s", Bytes({15, 0, 0, 0, 0x80})},
      {"1.5C", Bytes({16, 2, 0, 0, 0, 0, 0, 0, 0})},  // ties to even
      {"2.5c", Bytes({16, 2, 0, 0, 0, 0, 0, 0, 0})},
      {"-2.51c", Bytes({16, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"1.5E1c", Bytes({16, 15, 0, 0, 0, 0, 0, 0, 0})},
      {"9223372036854775807c", Bytes({16, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
      {"-9223372036854775808c", Bytes({16, 0, 0, 0, 0, 0, 0, 0, 0x80})},
      // Collections: items with their properties, an optional order index.
      {"<>", Bytes({14, 0})},
      {"<\r\n    item\r\n      A = 1\r\n    end>",
       Bytes({14, 1}) + Counted("A") + Bytes({2, 1, 0, 0})},
      {"< ITEM [3] End item end >", Bytes({14, 2, 3, 1, 0, 1, 0, 0})},
      {"<item [300] end>", Bytes({14, 3, 0x2C, 0x01, 1, 0, 0})},
      {"<item Sub = <item X = 'a' end> end>", Bytes({14, 1}) + Counted("Sub") + Bytes({14, 1}) +
                                                  Counted("X") + Bytes({6}) + Counted("a") +
                                                  Bytes({0, 0, 0, 0})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.substr(0, 60));
    EXPECT_EQ(ValueBytes(row.text), row.bytes);
  }
}

// The three keywords of an object, in any letter case, and its position.
TEST(FormTextReaderTest, ReadsObjectFlagsAndPositions) {
  // Takes the class first, in stream order, though the texts below put the object's name first.
  auto names = [](const char* cls, const char* name) { return Counted(cls) + Counted(name); };
  struct Row {
    std::string text;
    // The flag byte is F0 with 1 for inherited, 2 for a position and 4 for inline added, and it is
    // left out when none applies. "inherited L: TL [-200]" gives F0 + 1 + 2 = F3, then the
    // position as an ordinary integer value: tag 3 and FF38 with its low byte first. Only after
    // that come the names.
    std::string stream;  // behind the signature
  } rows[] = {
      {"Inherited Form1: TForm1 end", Bytes({0xF1}) + names("TForm1", "Form1") + Bytes({0, 0})},
      {"INLINE Frame1: TFrame1 end", Bytes({0xF4}) + names("TFrame1", "Frame1") + Bytes({0, 0})},
      {"object Label1: TLabel [4] end",
       Bytes({0xF2, 2, 4}) + names("TLabel", "Label1") + Bytes({0, 0})},
      {"object TLabel [2] end", Bytes({0xF2, 2, 2}) + names("TLabel", "") + Bytes({0, 0})},
      {"inherited L: TL [-200] end",
       Bytes({0xF3, 3, 0x38, 0xFF}) + names("TL", "L") + Bytes({0, 0})},
      {"inline F: TF[5] end", Bytes({0xF6, 2, 5}) + names("TF", "F") + Bytes({0, 0})},
      // A property list ends at any of the three keywords.
      {"object A: TA\r\n  P = 1\r\n  inherited B: TB\r\n  end\r\n  inline C: TC\r\n  end\r\nend",
       names("TA", "A") + Counted("P") + Bytes({2, 1, 0}) + Bytes({0xF1}) + names("TB", "B") +
           Bytes({0, 0}) + Bytes({0xF4}) + names("TC", "C") + Bytes({0, 0}) + Bytes({0})},
      // A UTF-8 byte order mark before the text.
      {"\xEF\xBB\xBFobject A: TA end", names("TA", "A") + Bytes({0, 0})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(TextToStream(row.text), "TPF0" + row.stream);
  }
}

// `objects` objects, the innermost holding a collection with one item.
std::string NestedCollectionText(int objects) {
  std::string text;
  for (int i = 0; i < objects; ++i) text += "object TA\r\n";
  // With n objects the opening bracket stands on line n + 1 and the item on line n + 2, so the
  // reported line tells which of the two was refused.
  text += "P = <\r\nitem\r\nend>\r\n";
  for (int i = 0; i < objects; ++i) text += "end\r\n";
  return text;
}

// After a collection item's end only another item or the closing bracket may follow, so a
// forgotten bracket is reported at the next token. Outside a collection, item is a plain name: the
// first use is an accepted property and the second fails only for want of an equals sign.
TEST(FormTextReaderTest, RefusesLaterTextWithTheExactMessage) {
  struct Row {
    std::string text;
    std::string error;
  } rows[] = {
      {"object TA\r\n  P = 'a' +\r\nend", "EParserError: String expected on line 3"},
      {"object TA P = 'a' + 5 end", "EParserError: String expected on line 1"},
      {"object TA P = 'a' + + 'b' end", "EParserError: String expected on line 1"},
      {"object TA\r\n  P = <x> end", "EParserError: ITEM expected on line 2"},
      {"object TA P = < end", "EParserError: ITEM expected on line 1"},
      {"object TA\r\n  P = <item end\r\n  end", "EParserError: ITEM expected on line 3"},
      {"object TA\r\n  P = <\r\n    item\r\n", "EParserError: Identifier expected on line 4"},
      {"object TA\r\n  P = <item\r\n  end", "EParserError: ITEM expected on line 3"},
      {"object TA P = <item [a] end> end", "EParserError: Integer expected on line 1"},
      {"object TA [x] end", "EParserError: Integer expected on line 1"},
      {"object TA [1.5] end", "EParserError: Integer expected on line 1"},
      {"object TA\r\n  [1 end", "EParserError: '']'' expected on line 2"},
      {"object A: TA [] end", "EParserError: Integer expected on line 1"},
      {"\xEF\xBBobject TA end", "EParserError: OBJECT expected on line 1"},
      {"object TA\r\n  item = 1\r\n  Item B: TB end\r\nend",
       "EParserError: ''='' expected on line 3"},
      {"object TA [99999999999999999999] end",
       "EConvertError: '99999999999999999999' is not a valid integer value"},
      {"object TA P = 1E39s end", "EConvertError: '1E39s' is not a valid floating point value"},
      {"object TA P = 1E309d end", "EConvertError: '1E309d' is not a valid floating point value"},
      {"object TA P = 9223372036854775808c end",
       "EConvertError: '9223372036854775808c' is not a valid floating point value"},
      {"object TA P = 1.2.3c end", "EConvertError: '1.2.3c' is not a valid floating point value"},
      {NestedCollectionText(254), "no error"},
      {NestedCollectionText(255), "EParserError: Nesting too deep on line 257"},
      {NestedCollectionText(256), "EParserError: Nesting too deep on line 257"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.substr(0, 60));
    EXPECT_EQ(ErrorOf([&] { TextToResource(row.text); }), row.error);
  }
}

// The stream that "object TA <properties> end" reads into by `rules`, behind
// the signature and the root's names and without the root's two end bytes;
// or the error as "Class: message".
std::string ReadBy(FormTextRules rules, const std::string& properties) {
  std::string resource;
  std::string error = ErrorOf([&] {
    MemoryStream source("object TA " + properties + " end"), target;
    ObjectTextToResource(source, target, ResourceFormat::k16Bit, rules);
    resource = target.Bytes();
  });
  // A failed conversion leaves the resource empty. Returning here keeps the search and the cuts
  // below from running on it.
  if (error != "no error") return error;
  // The header's length varies with the class name, so the stream is found by its signature. The
  // name in front of it is just TA and cannot match.
  std::string stream = resource.substr(resource.find("TPF0"));
  std::string head = "TPF0" + Counted("TA") + Counted("");
  return stream.substr(head.size(), stream.size() - head.size() - 2);
}

// The texts that Delphi 1's rules read otherwise than the later ones, each
// read both ways.
TEST(FormTextReaderTest, Delphi1RulesReadTheirOwnValues) {
  const std::string x255(255, 'x'), x256(256, 'x');
  // ReadBy keeps the property names in its result, unlike ValueBytes, so a row can also show a
  // name being read differently, as the one with Inline does.
  const std::string p = Counted("P");
  struct Row {
    std::string properties;
    // By Delphi 1's rules 300 becomes 300 - 256 = 44, a comma. The s behind 1.5 is no part of the
    // number and starts a new property, which then lacks its equals sign; a plus sign ends the
    // string and stands where a name is due. By the later rules, 255 letters and one wide
    // character take 257 bytes as UTF-8 against 512 as UTF-16, hence tag 20. Nil reads the same
    // both ways.
    std::string later, delphi1;
  } rows[] = {
      {"P = nil", p + Bytes({13}), p + Bytes({7}) + Counted("nil")},
      {"P = Nil", p + Bytes({7}) + Counted("Nil"), p + Bytes({7}) + Counted("Nil")},
      {"P = 99999999999", p + Bytes({19, 0xFF, 0xE7, 0x76, 0x48, 0x17, 0, 0, 0}),
       "EConvertError: '99999999999' is not a valid integer value"},
      {"P = #300", p + Bytes({18, 1, 0, 0, 0, 0x2C, 0x01}), p + Bytes({6}) + Counted(",")},
      {"P = '" + x256 + "'", p + Bytes({12, 0x00, 0x01, 0, 0}) + x256,
       p + Bytes({6}) + Counted(x255)},
      {"P = '" + x255 + "'#1060", p + Bytes({20, 0x01, 0x01, 0, 0}) + x255 + Bytes({0xD0, 0xA4}),
       p + Bytes({6}) + Counted(x255)},
      // The later versions' grammar is none of Delphi 1's.
      {"P = 'a' + 'b'", p + Bytes({6}) + Counted("ab"),
       "EParserError: Identifier expected on line 1"},
      {"P = 1.5s", p + Bytes({15, 0x00, 0x00, 0xC0, 0x3F}),
       "EParserError: ''='' expected on line 1"},
      {"P = <>", p + Bytes({14, 0}), "EParserError: Invalid property value on line 1"},
      {"Inline = 1", "EParserError: Identifier expected on line 1",
       Counted("Inline") + Bytes({2, 1})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.properties.substr(0, 60));
    // Reading each text by both sets of rules guards against a change meant for one of them
    // leaking into the other.
    EXPECT_EQ(ReadBy(FormTextRules::kLater, row.properties), row.later);
    EXPECT_EQ(ReadBy(FormTextRules::kDelphi1, row.properties), row.delphi1);
  }
}

// The fault comes after the signature, the names and the property name have already been produced.
// They exist only in memory, because the header needs the finished stream's length, so the target
// must still be empty when the exception arrives.
TEST(FormTextReaderTest, WritesNothingWhenTheTextFails) {
  MemoryStream source("object TA\r\n  P = =\r\nend\r\n"), target;
  EXPECT_THROW(ObjectTextToResource(source, target), EParserError);
  EXPECT_EQ(target.Bytes(), "");
}

}  // namespace
}  // namespace navro
