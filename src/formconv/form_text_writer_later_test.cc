// Binary form stream to form text for what the 32-bit versions add: the
// values of tags 12 to 21, collections, the object flag byte, their errors,
// and the report of later content.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "formconv/form_text.h"
#include "formconv/form_text_test_util.h"
#include "platform/exceptions.h"
#include "platform/memory_stream.h"
#include "testing/test_util.h"

namespace navro {
namespace {

using testing::Bytes;
using testing::Counted;
using testing::ErrorOf;
using testing::LittleEndian;
using testing::Resource;
using testing::ResourceToText;

// Builds binary form streams byte by byte, has them turned into text and compares the whole
// result, or the error, with what is expected. The small builders below each return a tag with its
// payload, so they nest: a value goes into an item, items into a collection, and the result into a
// stream with one property. The tests then cover plain values, wide and UTF-8 strings,
// collections, flagged object headers, damaged input, the nesting limit and the report of later
// content. They share no state; each test builds its own table of rows and names the row in the
// failure trace.
std::string U32(uint32_t value) { return LittleEndian(value, 4); }
std::string I64(int64_t value) { return LittleEndian(static_cast<uint64_t>(value), 8); }

std::string Tag(int tag) { return Bytes({tag}); }
// The length is a four-byte count, so unlike the one-byte count of Delphi 1 strings it can exceed
// 255.
std::string LongString(const std::string& bytes) { return Tag(12) + U32(bytes.size()) + bytes; }
// The bit pattern goes in unchanged, so infinities, NaN and negative zero can be built as easily
// as ordinary numbers.
std::string Single(float value) { return Tag(15) + U32(std::bit_cast<uint32_t>(value)); }
// Takes the stored integer, not the amount: 1.5 is passed as 15000, because the stream holds the
// value times 10000.
std::string Currency(int64_t stored) { return Tag(16) + I64(stored); }
std::string Date(double value) { return Tag(17) + I64(std::bit_cast<int64_t>(value)); }
// Keeps tag 19 even for a number that a narrower tag could hold, which lets the tests show that
// the text depends on the value alone.
std::string Int64(int64_t value) { return Tag(19) + I64(value); }
std::string Utf8(const std::string& bytes) { return Tag(20) + U32(bytes.size()) + bytes; }
std::string Double(double value) { return Tag(21) + I64(std::bit_cast<int64_t>(value)); }
// Here the count is of 16-bit units, not bytes: "Exit" gets the count 4 and eight bytes of
// payload.
std::string Wide(const std::u16string& units) {
  std::string bytes = Tag(18) + U32(units.size());
  for (char16_t unit : units) bytes += LittleEndian(unit, 2);
  return bytes;
}

// A collection item: an optional order integer, the list tag, properties, 0.
std::string Item(const std::string& properties, const std::string& order = "") {
  // `order` has to be a complete integer with its own tag, such as the bytes 2, 3 for the order 3.
  // Left empty, the item starts directly with the list tag. The closing 0 ends the item's
  // properties, not the collection.
  return order + Tag(1) + properties + Tag(0);
}
// The final 0 stands where the next item's first tag would be, which is how the writer sees that
// no item follows.
std::string Collection(const std::string& items) { return Tag(14) + items + Tag(0); }

// A form stream of an unnamed TForm1 with the one property P = `value`.
std::string OneProperty(const std::string& value) {
  // Of the two closing zeros the first ends the properties and the second the children of the
  // root. A value that consumes too few or too many bytes shifts them, and the conversion no
  // longer gives the expected text.
  return "TPF0" + Counted("TForm1") + Counted("") + Counted("P") + value + Bytes({0, 0});
}

std::string TextOf(const std::string& value) {
  return ResourceToText(Resource(OneProperty(value)));
}

// Numbers are written with at most 15 significant digits, rounded: the date 40478.57555523148 ends
// in 15 rather than 148. The suffixes s, c and d are what tells a single, a currency and a date
// from a double or an integer in the text.
TEST(LaterFormTextWriterTest, WritesEachLaterValue) {
  // 300 bytes are more than a one-byte count can express, and the expected text keeps them in a
  // single pair of quotes on one line.
  const std::string long_text(300, 'x');
  // The extremes matter as much as the plain values here: the lowest Int64 has no positive
  // counterpart, and the smallest denormals have no implicit leading bit when they are widened to
  // 80 bits.
  struct Row {
    const char* name;
    std::string value;  // tag and payload
    std::string text;
  } rows[] = {
      {"long string", LongString("abc"), "'abc'"},
      {"long string of 300 bytes on one line", LongString(long_text), "'" + long_text + "'"},
      {"empty long string", LongString(""), "''"},
      {"long string, Delphi 1 characters", LongString("It's\r\n\xE9"), "'It'#39's'#13#10'\xE9'"},
      {"nil", Tag(13), "nil"},
      {"single", Single(1.5f), "1.5s"},
      {"single, negative", Single(-2.5f), "-2.5s"},
      {"single, its exact value", Single(0.1f), "0.100000001490116s"},
      {"single, whole", Single(2.0f), "2s"},
      {"single, beyond 32 bits", Single(3e9f), "3E9s"},
      {"single, zero", Single(0.0f), "0s"},
      {"single, negative zero", Single(-0.0f), "0s"},
      {"single, largest", Single(std::numeric_limits<float>::max()), "3.40282346638529E38s"},
      {"single, smallest denormal", Single(std::numeric_limits<float>::denorm_min()),
       "1.40129846432482E-45s"},
      {"currency 1.5", Currency(15000), "15000c"},
      {"currency, negative", Currency(-15000), "-15000c"},
      {"currency, lowest", Currency(std::numeric_limits<int64_t>::min()), "-9223372036854775808c"},
      {"date", Date(40478.5), "40478.5d"},
      {"date, whole", Date(36526.0), "36526d"},
      {"date, 16 digits cut to 15", Date(40478.57555523148), "40478.5755552315d"},
      {"Int64 above 32 bits", Int64(2147483648LL), "2147483648"},
      {"Int64 below 32 bits", Int64(-2147483649LL), "-2147483649"},
      {"Int64 within 32 bits", Int64(-5), "-5"},
      {"Int64, highest of 32 bits", Int64(2147483647), "2147483647"},
      {"Int64, lowest of 32 bits", Int64(-2147483648LL), "-2147483648"},
      {"Int64, highest", Int64(std::numeric_limits<int64_t>::max()), "9223372036854775807"},
      {"Int64, lowest", Int64(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {"double", Double(0.5), "0.5"},
      {"double, whole", Double(100.0), "100"},
      {"double, beyond 32 bits", Double(3e9), "3E9"},
      {"double, largest", Double(std::numeric_limits<double>::max()), "1.79769313486232E308"},
      {"double, smallest denormal", Double(std::numeric_limits<double>::denorm_min()),
       "4.94065645841247E-324"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The value sits between fixed lines, so a stray character before or after it, or a lost line
    // end, fails the comparison too.
    EXPECT_EQ(TextOf(row.value), "object TForm1\r\n  P = " + row.text + "\r\nend\r\n");
  }
}

// Both kinds end up as UTF-16 units written by the same rules. U+1F600 shows the path: less
// 0x10000 it is 0xF600, whose upper ten bits 0x3D give 0xD83D, or 55357, and whose lower ten bits
// 0x200 give 0xDE00, or 56832.
TEST(LaterFormTextWriterTest, WritesWideAndUtf8Strings) {
  // In the ill-formed UTF-8 rows the number of #65533 is the point. E2 82 is a valid beginning and
  // yields one, while E0 80 80 yields three, since 80 may not follow E0 and each 80 then stands
  // alone. The wide row with a 0 unit passes its length explicitly, as the literal would otherwise
  // end there. The letter A is added separately because "\x82A" would be read as one longer hex
  // escape.
  struct Row {
    const char* name;
    std::string value;
    std::string text;
  } rows[] = {
      {"wide, empty", Wide(u""), "''"},
      {"wide, plain", Wide(u"Exit"), "'Exit'"},
      {"wide, Cyrillic", Wide(u"\u0424\u0430\u0439\u043B"), "#1060#1072#1081#1083"},
      {"wide, apostrophe and line break", Wide(u"It's\r\n"), "'It'#39's'#13#10"},
      {"wide, 127 quoted, 128 and 0 coded", Wide(std::u16string(u"\x7F\x80\x00", 3)),
       "'\x7F'#128#0"},
      {"wide, Latin-1 letter", Wide(u"Contrase\u00F1a"), "'Contrase'#241'a'"},
      {"wide, surrogate pair", Wide(u"a\U0001F600b"), "'a'#55357#56832'b'"},
      {"wide, lone surrogate", Wide(u"\xDC00"), "#56320"},
      {"UTF-8, empty", Utf8(""), "''"},
      {"UTF-8, Cyrillic with blanks", Utf8("\xD0\x97\xD0\xB0 \xD0\xBF..."),
       "#1047#1072' '#1087'...'"},
      {"UTF-8, four bytes", Utf8("\xF0\x9F\x98\x80"), "#55357#56832"},
      {"UTF-8, three bytes", Utf8("\xE2\x82\xAC"), "#8364"},
      {"UTF-8, stray continuation byte", Utf8("a\x80z"), "'a'#65533'z'"},
      {"UTF-8, byte FF", Utf8("\xFF"), "#65533"},
      {"UTF-8, cut short at the end", Utf8("\xE2\x82"), "#65533"},
      {"UTF-8, cut short before a letter", Utf8(std::string("\xE2\x82") + 'A'), "#65533'A'"},
      {"UTF-8, overlong", Utf8("\xC0\x80"), "#65533#65533"},
      {"UTF-8, overlong three bytes", Utf8("\xE0\x80\x80"), "#65533#65533#65533"},
      {"UTF-8, surrogate", Utf8("\xED\xA0\x80"), "#65533#65533#65533"},
      {"UTF-8, beyond U+10FFFF", Utf8("\xF4\x90\x80\x80"), "#65533#65533#65533#65533"},
      {"UTF-8, highest", Utf8("\xF4\x8F\xBF\xBF"), "#56319#57343"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TextOf(row.value), "object TForm1\r\n  P = " + row.text + "\r\nend\r\n");
  }
}

// The property line is indented by 2, so its items stand at 4 and their properties at 6; a
// collection inside an item starts again from that 6 and puts its own items at 8. In a list the
// collection's line is at 4 and its items are at 6.
TEST(LaterFormTextWriterTest, WritesCollections) {
  // An int8 property of value 64, used wherever an item needs some content.
  std::string width = Counted("Width") + Bytes({2, 64});
  // The order rows read little-endian and signed: the bytes 2C 01 are 300 and four bytes FF are
  // -1. In the nested row Width follows the inner collection, which proves that reading resumes in
  // the outer item after the inner end bytes.
  struct Row {
    const char* name;
    std::string value;
    std::string text;  // from the property's value on
  } rows[] = {
      {"empty", Collection(""), "<>"},
      {"one empty item", Collection(Item("")), "<\r\n    item\r\n    end>"},
      {"two items", Collection(Item(width) + Item(Counted("Tag") + Int64(5000000000))),
       "<\r\n    item\r\n      Width = 64\r\n    end\r\n"
       "    item\r\n      Tag = 5000000000\r\n    end>"},
      {"order indexes of each integer tag",
       Collection(Item(width, Bytes({2, 3})) + Item("", Bytes({3, 0x2C, 0x01})) +
                  Item("", Bytes({4, 0xFF, 0xFF, 0xFF, 0xFF}))),
       "<\r\n    item [3]\r\n      Width = 64\r\n    end\r\n"
       "    item [300]\r\n    end\r\n    item [-1]\r\n    end>"},
      {"order index beyond 32 bits", Collection(Item("", Int64(5000000000))),
       "<\r\n    item [5000000000]\r\n    end>"},
      {"nested in an item", Collection(Item(Counted("Sub") + Collection(Item(width)) + width)),
       "<\r\n    item\r\n      Sub = <\r\n        item\r\n          Width = 64\r\n"
       "        end>\r\n      Width = 64\r\n    end>"},
      {"list in an item", Collection(Item(Counted("L") + Bytes({1, 6, 1, 'a', 0}))),
       "<\r\n    item\r\n      L = (\r\n        'a')\r\n    end>"},
      {"in a list", Bytes({1}) + Collection(Item(width)) + Bytes({0}),
       "(\r\n    <\r\n      item\r\n        Width = 64\r\n      end>)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TextOf(row.value), "object TForm1\r\n  P = " + row.text + "\r\nend\r\n");
  }
}

// The low bits of the flag byte act separately: 1 is inherited, 2 says that a position follows, 4
// is inline. Thus F6 is inline with a position, and F5 sets both keywords' bits, of which
// inherited wins.
TEST(LaterFormTextWriterTest, WritesTheKeywordAndPositionOfFlaggedObjects) {
  struct Row {
    const char* name;
    // The position precedes the class name in the stream but follows it in the text, so the writer
    // has to hold it back until the names are written.
    std::string prefix;  // flag byte and position, before the class name
    std::string object_name;
    std::string header;
  } rows[] = {
      {"no flag set", Bytes({0xF0}), "Label1", "object Label1: TLabel"},
      {"inherited", Bytes({0xF1}), "Label1", "inherited Label1: TLabel"},
      {"inline", Bytes({0xF4}), "Label1", "inline Label1: TLabel"},
      {"inherited and inline", Bytes({0xF5}), "Label1", "inherited Label1: TLabel"},
      {"position", Bytes({0xF2, 2, 4}), "Label1", "object Label1: TLabel [4]"},
      {"inherited with position", Bytes({0xF3, 3, 0x2C, 0x01}), "Label1",
       "inherited Label1: TLabel [300]"},
      {"inline with position", Bytes({0xF6, 4, 0, 0, 1, 0}), "Label1",
       "inline Label1: TLabel [65536]"},
      {"position as Int64", Bytes({0xF2}) + Int64(-7), "Label1", "object Label1: TLabel [-7]"},
      {"unnamed with position", Bytes({0xF2, 2, 0}), "", "object TLabel [0]"},
      {"unnamed inherited", Bytes({0xF1}), "", "inherited TLabel"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The same prefix on the root and on a child.
    std::string object =
        row.prefix + Counted("TLabel") + Counted(row.object_name) + Counted("Tag") + Bytes({2, 1});
    // The single 0 ends the root's properties and lets the child begin. The last three end the
    // child's properties, the child's children and the root's children.
    std::string stream = "TPF0" + object + Bytes({0}) + object + Bytes({0, 0, 0});
    // The child's header is the same text two blanks further in, which shows that neither the
    // keyword nor the position depends on the object being the root.
    EXPECT_EQ(ResourceToText(Resource(stream)), row.header + "\r\n  Tag = 1\r\n  " + row.header +
                                                    "\r\n    Tag = 1\r\n  end\r\nend\r\n");
  }
}

// Collections nested `count` deep in the root, each of them in the one item
// of the one before; `innermost` is the value of the last item's property.
std::string NestedCollections(int count, const std::string& innermost) {
  // The value grows from the inside out: each turn wraps what exists so far in an item and a
  // collection. That adds two levels per turn, so after 127 turns the innermost value has 1 + 2 *
  // 127 = 255 levels open around it.
  std::string value = innermost;
  for (int i = 0; i < count; ++i) value = Collection(Item(Counted("C") + value));
  return OneProperty(value);
}

// Three causes are told apart by message: bytes that run out, a structure that is not allowed, and
// a tag or number that has no text.
TEST(LaterFormTextWriterTest, RefusesDamagedLaterValues) {
  // The wide count 0x80000001 doubles to 0x100000002 bytes. Cut to 32 bits that would be 2, which
  // the two bytes present would satisfy, and the form would be accepted; the row therefore needs
  // the size kept in a wider type. The depth rows miss the limit by one: 128 wraps put the last
  // item at 1 + 2 * 128 = 257, and with 127 wraps an inner collection is still at 256 but its item
  // is not, even when empty.
  struct Row {
    const char* name;
    std::string stream;
    const char* error;
  } rows[] = {
      {"long string past the end", OneProperty(Tag(12) + U32(4) + "abc"),
       "EReadError: Stream read error"},
      {"long string of 4 GB", OneProperty(Tag(12) + U32(0xFFFFFFFF) + "abc"),
       "EReadError: Stream read error"},
      {"wide string past the end", OneProperty(Tag(18) + U32(2) + "abc"),
       "EReadError: Stream read error"},
      {"wide string count that doubles beyond 32 bits",
       OneProperty(Tag(18) + U32(0x80000001) + "ab"), "EReadError: Stream read error"},
      {"UTF-8 string past the end", OneProperty(Tag(20) + U32(9) + "ab"),
       "EReadError: Stream read error"},
      {"single cut short", OneProperty(Tag(15) + "ab"), "EReadError: Stream read error"},
      {"Int64 cut short", OneProperty(Tag(19) + "abcdef"), "EReadError: Stream read error"},
      {"collection without its end",
       "TPF0" + Counted("TForm1") + Counted("") + Counted("P") + Tag(14) + Item(""),
       "EReadError: Stream read error"},
      {"tag 22", OneProperty(Tag(22)), "EReadError: Unsupported property value type 22"},
      {"tag 0 in an item", OneProperty(Collection(Item(Counted("A") + Tag(0)))),
       "EReadError: Unsupported property value type 0"},
      {"order index of tag 5", OneProperty(Collection(Tag(5) + Item(""))),
       "EReadError: Invalid stream format"},
      {"order index without the list tag", OneProperty(Collection(Bytes({2, 1, 2}) + Tag(0))),
       "EReadError: Invalid stream format"},
      {"position of tag 6", "TPF0" + Bytes({0xF2, 6, 1, '1'}) + Counted("TA") + Bytes({0, 0, 0}),
       "EReadError: Invalid stream format"},
      {"flag byte, then the end", "TPF0" + Bytes({0xF2, 2}), "EReadError: Stream read error"},
      {"single infinity", OneProperty(Single(std::numeric_limits<float>::infinity())),
       "EReadError: Unsupported floating point value"},
      {"single NaN", OneProperty(Single(std::numeric_limits<float>::quiet_NaN())),
       "EReadError: Unsupported floating point value"},
      {"date infinity", OneProperty(Date(-std::numeric_limits<double>::infinity())),
       "EReadError: Unsupported floating point value"},
      {"double NaN", OneProperty(Double(std::numeric_limits<double>::quiet_NaN())),
       "EReadError: Unsupported floating point value"},
      // The root is level 1, each collection one more and each item another.
      {"item at level 257", NestedCollections(128, Bytes({2, 1})),
       "EReadError: Invalid stream format"},
      {"empty item at level 257", NestedCollections(127, Collection(Item(""))),
       "EReadError: Invalid stream format"},
      {"list at level 257", NestedCollections(127, Bytes({1, 1, 0, 0})),
       "EReadError: Invalid stream format"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The expected string holds the exception's type as well as its message, so a change of either
    // fails the row.
    EXPECT_EQ(ErrorOf([&] { ResourceToText(Resource(row.stream)); }), row.error);
  }
}

// The counterpart of the rows refused at level 257; together they fix the limit from both sides.
TEST(LaterFormTextWriterTest, AcceptsCollectionsNested256Deep) {
  // An empty collection, an empty list, a list with an item: each at level 256.
  for (const std::string& innermost : {Collection(""), Bytes({1, 0}), Bytes({1, 2, 1, 0})}) {
    SCOPED_TRACE(innermost.size());
    // 127 wraps leave 255 levels open, so a list or collection as the innermost value takes the
    // last level allowed. A plain integer inside that list opens no further level.
    std::string text = ResourceToText(Resource(NestedCollections(127, innermost)));
    // The root's property is indented by 2 and each collection moves the properties inside it by
    // 4, so the innermost C stands at 2 + 4 * 127 = 510 blanks, which is 2 * 255.
    EXPECT_NE(text.find(std::string(2 * 255, ' ') + "C = "), std::string::npos);
  }
}

// The facts that ObjectResourceToText reports for `stream`.
bool LaterFormatOf(const std::string& stream) {
  // The converted text lands in `target` and is ignored; only the reported flag counts here.
  MemoryStream source(Resource(stream)), target;
  FormStreamFacts facts;
  facts.later_format = true;  // to be overwritten either way
  ObjectResourceToText(source, target, &facts);
  return facts.later_format;
}

TEST(LaterFormTextWriterTest, ReportsLaterContent) {
  // Only the child has a flag byte, after the 0 that ends the root's properties; the root is a
  // plain Delphi 1 object. The flag must therefore be noticed at any object, not just at the
  // first.
  std::string child_with_position = "TPF0" + Counted("TForm1") + Counted("") +
                                    Bytes({0, 0xF2, 2, 1}) + Counted("TA") + Counted("") +
                                    Bytes({0, 0, 0});
  // One list that holds tags 2 to 11 in order, so that no earlier tag can set the flag by mistake.
  // The extended number with exponent 0x3FFF and only the top mantissa bit set is 1. The last two
  // zeros end the set and the list.
  std::string delphi1_values = Bytes({1, 2, 1, 3, 1, 0, 4, 1, 0, 0, 0}) + Tag(5) +
                               testing::Extended(0x3FFF, 1ULL << 63) + Tag(6) + Counted("s") +
                               Tag(7) + Counted("clRed") + Bytes({8, 9, 10, 0, 0, 0, 0}) + Tag(11) +
                               Counted("a") + Bytes({0, 0});
  // The empty collection and the empty strings count as later content too, because the tag decides
  // and not the payload. The list row checks that a value below the property level is noticed as
  // well.
  struct Row {
    const char* name;
    std::string stream;
    bool later;
  } rows[] = {
      {"the small form", testing::SmallFormStream(), false},
      {"every Delphi 1 value", OneProperty(delphi1_values), false},
      {"long string", OneProperty(LongString("a")), true},
      {"nil", OneProperty(Tag(13)), true},
      {"empty collection", OneProperty(Collection("")), true},
      {"single", OneProperty(Single(1)), true},
      {"currency", OneProperty(Currency(1)), true},
      {"date", OneProperty(Date(1)), true},
      {"wide string", OneProperty(Wide(u"")), true},
      {"Int64", OneProperty(Int64(1)), true},
      {"UTF-8 string", OneProperty(Utf8("")), true},
      {"double", OneProperty(Double(1)), true},
      {"later value in a list", OneProperty(Bytes({1, 13, 0})), true},
      {"flag byte on the root", "TPF0" + Bytes({0xF1}) + Counted("TA") + Bytes({0, 0, 0}), true},
      {"flag byte on a child", child_with_position, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LaterFormatOf(row.stream), row.later);
  }
}

}  // namespace
}  // namespace navro
