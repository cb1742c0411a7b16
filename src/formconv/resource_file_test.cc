// The resource container: where the header reader puts the form stream, and
// the header written in front of a form stream.
#include "formconv/resource_file.h"

#include <gtest/gtest.h>

#include <string>

#include "formconv/form_text_test_util.h"
#include "platform/memory_stream.h"

namespace navro {
namespace {

using testing::Bytes;
using testing::Counted;
using testing::ErrorOf;

TEST(ResourceFileTest, FindsTheFormStreamBehindTheName) {
  struct Row {
    const char* name;
    std::string header;
    size_t offset;
  } rows[] = {
      {"named", Bytes({0xFF, 0x0A, 0x00, 'T', 'A', 0, 0x30, 0x10, 4, 0, 0, 0}), 12},
      {"empty name", Bytes({0xFF, 0x0A, 0x00, 0, 0x30, 0x10, 4, 0, 0, 0}), 10},
      {"flags and size not checked", Bytes({0xFF, 0x0A, 0x00, 'A', 0, 9, 9, 9, 9, 9, 9}), 11},
      {"cut short", Bytes({0xFF, 0x0A, 0x00, 'A'}), 11},
      {"no end in 76 bytes", Bytes({0xFF, 0x0A, 0x00}) + std::string(80, 'N'), 86},
      {"end at the 76th byte", Bytes({0xFF, 0x0A, 0x00}) + std::string(75, 'N') + '\0', 85},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ReadResourceHeader(row.header), row.offset);
  }
}

TEST(ResourceFileTest, RefusesOtherFilesAsInvalidImages) {
  const std::string rows[] = {
      "",                                                                   // empty file
      Bytes({0xFF, 0x0A}),                                                  // type cut short
      Bytes({0xFF, 0x0E, 0x00, 'A', 0, 0x30, 0x10, 0, 0, 0, 0}),            // type 14
      Bytes({0xFF, 0x0A, 0x01, 'A', 0, 0x30, 0x10, 0, 0, 0, 0}),            // type 266
      Bytes({0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0xFF, 0xFF}),  // 32-bit file
      Bytes({0xFE, 0x0A, 0x00, 'A', 0, 0x30, 0x10, 0, 0, 0, 0}),            // type by name
  };
  for (const std::string& header : rows) {
    EXPECT_EQ(ErrorOf([&] { ReadResourceHeader(header); }), "EInvalidImage: Invalid stream format");
  }
}

TEST(ResourceFileTest, WritesTheHeaderNamedAfterTheRootClass) {
  std::string stream = "TPF0" + Counted("TButton1") + Counted("") + Bytes({0, 0});
  MemoryStream target;
  WriteResource(target, stream);
  EXPECT_EQ(target.Bytes(), Bytes({0xFF, 0x0A, 0x00})      // type by number: 10
                                + "TBUTTON1" + Bytes({0})  // name in capitals, its end
                                + Bytes({0x30, 0x10})      // memory flags
                                + Bytes({16, 0, 0, 0})     // size of the form stream
                                + stream);
}

TEST(ResourceFileTest, CapitalizesOnlyLettersAToZ) {
  std::string stream = "TPF0" + Counted("Tz_\xE4\x31") + Counted("") + Bytes({0, 0});
  MemoryStream target;
  WriteResource(target, stream);
  EXPECT_EQ(target.Bytes().substr(3, 6), std::string("TZ_\xE4\x31") + '\0');
}

// A root with flags names the resource after its class all the same.
TEST(ResourceFileTest, NamesTheResourceAfterTheClassBehindTheRootFlags) {
  const std::string prefixes[] = {
      Bytes({0xF1}),                              // inherited
      Bytes({0xF2, 2, 4}),                        // child position, 8 bits
      Bytes({0xF6, 3, 0x2C, 0x01}),               // inline, position, 16 bits
      Bytes({0xF2, 4, 0, 0, 1, 0}),               // position, 32 bits
      Bytes({0xF3, 19, 0, 0, 0, 0, 1, 0, 0, 0}),  // inherited, position, 64 bits
  };
  for (const std::string& prefix : prefixes) {
    std::string stream = "TPF0" + prefix + Counted("TForm1") + Counted("F") + Bytes({0, 0});
    MemoryStream target;
    WriteResource(target, stream);
    EXPECT_EQ(target.Bytes().substr(3, 7), std::string("TFORM1") + '\0') << prefix.size();
  }
}

TEST(ResourceFileTest, NamesTheResourceAfterA63CharacterClass) {
  std::string cls = "T" + std::string(69, 'x');
  std::string resource = testing::TextToResource("object " + cls + " end");
  std::string name = "T" + std::string(62, 'X');
  EXPECT_EQ(resource.substr(0, 3 + 63 + 1), Bytes({0xFF, 0x0A, 0x00}) + name + '\0');
  EXPECT_EQ(resource.substr(73), "TPF0" + Counted(cls.substr(0, 63)) + Counted("") + Bytes({0, 0}));
}

}  // namespace
}  // namespace navro
