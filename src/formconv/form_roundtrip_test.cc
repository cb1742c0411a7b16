// Binary form -> form text -> binary form on seeded random forms of the
// lossless class (every value the text reads back exactly), and a table of
// the values outside that class with what they become.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "formconv/extended_number.h"
#include "formconv/form_format.h"
#include "formconv/form_text.h"
#include "formconv/test_form_builder.h"
#include "platform/exceptions.h"
#include "formconv/form_text_test_util.h"
#include "platform/memory_stream.h"

namespace navro {
namespace {

using testing::FormBuilder;
using testing::ResourceOf;

using testing::ResourceToText;
using testing::TextToResource;

// Forms drawn from a fixed seed, so that every run sees the same forms.
class RandomForm {
 public:
  explicit RandomForm(uint32_t seed) : rng_(seed) {}

  std::string Stream() {
    FormBuilder form;
    Object(form, 1);
    return form.Stream();
  }

 private:
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
  bool OneIn(uint32_t n) { return Below(n) == 0; }

  void Object(FormBuilder& form, int depth) {
    form.Object(Symbol(1 + Below(63)), OneIn(5) ? std::string() : Symbol(1 + Below(63)));
    for (uint32_t i = Below(7); i > 0; --i) {
      form.Property(DottedSymbol(OneIn(8) ? 255 : 40));
      Value(form, 0);
    }
    form.EndProperties();
    if (depth < 4) {
      for (uint32_t i = Below(4); i > 0; --i) Object(form, depth + 1);
    }
    form.EndObject();
  }

  void Value(FormBuilder& form, int list_depth) {
    switch (Below(list_depth < 3 ? 9 : 8)) {
      case 0:
        form.Int(Integer());
        break;
      case 1:
        form.Extended(CanonicalExtended());
        break;
      case 2:
        form.String(Text());
        break;
      case 3:
        form.Ident(Identifier());
        break;
      case 4:
        form.Bool(OneIn(2));
        break;
      case 5:
        form.Binary(Data());
        break;
      case 6:
        form.BeginSet();
        for (uint32_t i = Below(5); i > 0; --i) form.Member(Symbol(1 + Below(20)));
        form.EndSet();
        break;
      case 7:
        form.Int(static_cast<int32_t>(rng_()));
        break;
      default:
        form.BeginList();
        for (uint32_t i = Below(5); i > 0; --i) Value(form, list_depth + 1);
        form.EndList();
        break;
    }
  }

  std::string Symbol(uint32_t length) {
    static const char kFirst[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
    static const char kNext[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_0123456789";
    std::string s(1, kFirst[Below(sizeof kFirst - 1)]);
    while (s.size() < length) s.push_back(kNext[Below(sizeof kNext - 1)]);
    return s;
  }

  // Symbols joined by full stops, at most `max_length` characters in all.
  std::string DottedSymbol(uint32_t max_length) {
    std::string s = Symbol(1 + Below(std::min<uint32_t>(max_length, 30)));
    while (OneIn(3) && s.size() + 2 <= max_length) {
      s += '.';
      s += Symbol(1 + Below(std::min<uint32_t>(max_length - static_cast<uint32_t>(s.size()), 30)));
    }
    return s;
  }

  // Identifier values: any spelling but the two that read back as booleans
  // and the one that reads back as the empty reference.
  std::string Identifier() {
    static const char* const kSpellings[] = {"true", "FALSE", "TRUE", "false", "Nil",
                                             "True.X", "MainForm.False"};
    if (OneIn(6)) return kSpellings[Below(7)];
    for (;;) {
      std::string s = DottedSymbol(OneIn(10) ? 255 : 60);
      if (s != "True" && s != "False" && s != "nil") return s;
    }
  }

  int32_t Integer() {
    static const int32_t kEdges[] = {0,     -1,     127,    -128,   128,
                                     -129,  32767,  -32768, 32768,  -32769,
                                     std::numeric_limits<int32_t>::max(),
                                     std::numeric_limits<int32_t>::min()};
    return kEdges[Below(12)];
  }

  // Strings rich in what the text has to escape: control characters,
  // apostrophes and the bytes above 127; from empty up to 255 bytes.
  std::string Text() {
    uint32_t length = OneIn(6) ? 255 : OneIn(6) ? 0 : Below(40);
    std::string s;
    for (uint32_t i = 0; i < length; ++i) {
      switch (Below(4)) {
        case 0:
          s.push_back(static_cast<char>(Below(32)));
          break;
        case 1:
          s.push_back(OneIn(2) ? '\'' : '#');
          break;
        case 2:
          s.push_back(static_cast<char>(128 + Below(128)));
          break;
        default:
          s.push_back(static_cast<char>(32 + Below(96)));
          break;
      }
    }
    return s;
  }

  // Lengths around the 32-byte line groups of the text.
  std::string Data() {
    static const uint32_t kLengths[] = {0, 1, 31, 32, 33, 63, 64, 65, 200};
    std::string data(kLengths[Below(9)], '\0');
    for (char& c : data) c = static_cast<char>(Below(256));
    return data;
  }

  // Ten random bytes, then the value that their text reads back as, repeated
  // until it stands still; values whose text reads back as an integer and
  // infinities and NaNs (no text at all) are drawn again.
  std::string CanonicalExtended() {
    for (;;) {
      uint8_t bytes[kExtendedSize];
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(Below(256));
      auto set_exponent = [&bytes](uint32_t e) {
        bytes[8] = static_cast<uint8_t>(e);
        bytes[9] = static_cast<uint8_t>((bytes[9] & 0x80) | (e >> 8));
        if (e != 0) bytes[7] |= 0x80;  // the explicit leading bit of a normal value
      };
      switch (Below(5)) {
        case 0:  // denormals
          bytes[7] &= 0x7F;
          set_exponent(0);
          break;
        case 1:  // around 1
          set_exponent(0x3FFF - 40 + Below(100));
          break;
        case 2: {  // the ends of the range
          static const uint32_t kEdges[] = {1, 2, 0x7FFD, 0x7FFE};
          set_exponent(kEdges[Below(4)]);
          break;
        }
        default:  // anything, unnormals included
          break;
      }
      if (bytes[8] == 0xFF && (bytes[9] & 0x7F) == 0x7F) continue;
      std::string text;
      bool still = false;
      for (int round = 0; round < 4 && !still; ++round) {
        text = ExtendedToText(bytes);
        uint8_t back[kExtendedSize];
        if (!TextToExtended(text, back)) break;
        still = std::memcmp(back, bytes, kExtendedSize) == 0;
        std::memcpy(bytes, back, kExtendedSize);
      }
      if (!still || text.find_first_of(".E") == std::string::npos) continue;
      return std::string(reinterpret_cast<const char*>(bytes), kExtendedSize);
    }
  }

  std::mt19937 rng_;
};

TEST(FormRoundTripTest, RandomFormsComeBackByteForByte) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::string resource = ResourceOf(RandomForm(seed).Stream());
    try {
      std::string text = ResourceToText(resource);
      std::string back = TextToResource(text);
      ASSERT_EQ(back, resource) << text;
      ASSERT_EQ(ResourceToText(back), text);
      // The forms hold Delphi 1's values only, which its rules read back too.
      ASSERT_EQ(TextToResource(text, FormTextRules::kDelphi1), resource) << text;
    } catch (const Exception& e) {
      FAIL() << e.ClassName() << ": " << e.what();
    }
  }
}

// Objects nested as deep as a form stream may go come back as well.
TEST(FormRoundTripTest, DeepestNestingComesBack) {
  FormBuilder form;
  for (int level = 1; level <= 256; ++level) {
    std::string name = "P";
    name.append(std::to_string(level));
    form.Object("TPanel", name).EndProperties();
  }
  for (int level = 1; level <= 256; ++level) form.EndObject();
  std::string resource = ResourceOf(form.Stream());
  EXPECT_EQ(TextToResource(ResourceToText(resource)), resource);
}

// The ten bytes of `value`, which on this machine is an 80-bit extended.
std::string ExtendedBytes(long double value) {
  static_assert(std::numeric_limits<long double>::digits == 64, "needs 80-bit long double");
  std::string bytes(kExtendedSize, '\0');
  std::memcpy(bytes.data(), &value, kExtendedSize);
  return bytes;
}

// Values whose text does not read back as they were.
TEST(FormRoundTripTest, ValuesOutsideTheLosslessClass) {
  struct Row {
    const char* name;
    std::function<void(FormBuilder&)> in, out;
  };
  auto extended = [](long double v) { return [v](FormBuilder& f) { f.Extended(ExtendedBytes(v)); }; };
  auto integer = [](int32_t v) { return [v](FormBuilder& f) { f.Int(v); }; };
  const Row rows[] = {
      {"a whole float is read as an integer", extended(100.0L), integer(100)},
      {"zero", extended(0.0L), integer(0)},
      {"negative zero", extended(-0.0L), integer(0)},
      {"a whole float at the 32-bit edge", extended(-2147483648.0L), integer(INT32_MIN)},
      {"more than 15 digits are rounded", extended(123456789012345.6L),
       extended(1.23456789012346E14L)},
      {"pi to 15 digits", extended(3.14159265358979323846L), extended(3.14159265358979L)},
      {"a wider integer tag than needed", [](FormBuilder& f) { f.Int32(5); }, integer(5)},
      {"a 16-bit tag for a small value", [](FormBuilder& f) { f.Int16(-1); }, integer(-1)},
      {"a 32-bit tag for a 16-bit value", [](FormBuilder& f) { f.Int32(300); }, integer(300)},
      {"identifier True", [](FormBuilder& f) { f.Ident("True"); },
       [](FormBuilder& f) { f.Bool(true); }},
      {"identifier False", [](FormBuilder& f) { f.Ident("False"); },
       [](FormBuilder& f) { f.Bool(false); }},
      {"identifier nil", [](FormBuilder& f) { f.Ident("nil"); },
       [](FormBuilder& f) { f.Byte(13); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FormBuilder in, out;
    in.Object("TForm1", "Form1").Property("P");
    out.Object("TForm1", "Form1").Property("P");
    row.in(in);
    row.out(out);
    in.EndProperties().EndObject();
    out.EndProperties().EndObject();
    EXPECT_EQ(TextToResource(ResourceToText(ResourceOf(in.Stream()))), ResourceOf(out.Stream()));
  }
}

// Whole floats that the integer reading could not hold stay floats.
TEST(FormRoundTripTest, WholeFloatsBeyond32BitsStayFloats) {
  for (long double v : {2147483648.0L, -2147483649.0L, 3e9L, 999999999999999.0L, 1e15L}) {
    FormBuilder form;
    form.Object("TForm1", "Form1").Property("P").Extended(ExtendedBytes(v));
    form.EndProperties().EndObject();
    std::string resource = ResourceOf(form.Stream());
    EXPECT_EQ(TextToResource(ResourceToText(resource)), resource) << static_cast<double>(v);
  }
}

TEST(FormRoundTripTest, NamesLongerThan63CharactersAreCut) {
  std::string long_class = "T", long_name(70, 'n');
  long_class.append(69, 'c');
  FormBuilder in, out;
  in.Object(long_class, long_name).EndProperties();
  in.Object("TButton", long_name).EndProperties().EndObject().EndObject();
  out.Object(long_class.substr(0, 63), long_name.substr(0, 63)).EndProperties();
  out.Object("TButton", long_name.substr(0, 63)).EndProperties().EndObject().EndObject();
  // The resource is named after the cut class, in capitals.
  EXPECT_EQ(TextToResource(ResourceToText(ResourceOf(in.Stream()))), ResourceOf(out.Stream()));
}

}  // namespace
}  // namespace navro
