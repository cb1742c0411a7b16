// The 32-bit resource file: the entry header around the form stream, its
// UTF-16 name and the padding of both to four bytes.
#include "formconv/resource_file_32.h"

#include <gtest/gtest.h>

#include <string>

#include "formconv/form_text_test_util.h"
#include "platform/memory_stream.h"

namespace navro {
namespace {

using testing::Bytes;
using testing::Counted;

// The empty entry that opens every 32-bit resource file.
const std::string kEmptyEntry =
    Bytes({0, 0, 0, 0, 32, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0}) + std::string(16, '\0');
// The entry's fields after its name: data version, memory flags 0x1030,
// language, version, characteristics.
const std::string kHeaderTail = Bytes({0, 0, 0, 0, 0x30, 0x10, 0, 0}) + std::string(8, '\0');

// Compares the whole output byte for byte, so each row fixes the name's padding and the data's
// padding together. In the first row 12 bytes stand before the name, which takes 4 and its end 2;
// that makes 18, padded to 20. Its stream is 4 + 1 + 2 + 2 = 9 bytes, padded to 12.
TEST(ResourceFile32Test, PadsTheNameAndTheFormStreamToFourBytes) {
  struct Row {
    const char* name;
    std::string class_name;
    std::string utf16_name;  // with its end and padding
    size_t payload;          // bytes after the class name
    std::string data_padding;
  } rows[] = {
      {"name padded", "TA", Bytes({'T', 0, 'A', 0, 0, 0, 0, 0}), 2, std::string(3, '\0')},
      {"name fills its four bytes", "TAB", Bytes({'T', 0, 'A', 0, 'B', 0, 0, 0}), 3,
       std::string(1, '\0')},
      {"capitals", "Tab", Bytes({'T', 0, 'A', 0, 'B', 0, 0, 0}), 4, ""},
      // Bytes 128-255 are Windows-1252 characters, not upper-cased.
      {"code page", "T\x80\xE9\x9F", Bytes({'T', 0, 0xAC, 0x20, 0xE9, 0, 0x78, 0x01, 0, 0, 0, 0}),
       1, std::string(2, '\0')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string stream = "TPF0" + Counted(row.class_name) + std::string(row.payload, '\0');
    MemoryStream target;
    WriteResource32(target, stream);
    // Only the low byte of each size is filled in, so a new row must keep its stream and its entry
    // header below 256 bytes. The 12 counts the two sizes and the four type bytes.
    std::string sizes = Bytes({static_cast<int>(stream.size()), 0, 0, 0,  // data size
                               static_cast<int>(12 + row.utf16_name.size() + kHeaderTail.size()), 0,
                               0, 0});  // header size
    std::string expected = kEmptyEntry + sizes + Bytes({0xFF, 0xFF, 10, 0}) + row.utf16_name +
                           kHeaderTail + stream + row.data_padding;
    EXPECT_EQ(target.Bytes(), expected);
  }
}

TEST(ResourceFile32Test, NamesTheResourceWithTheFirst63CharactersOfTheClass) {
  // The stream is 4 + 1 + 70 + 3 = 78 bytes, which the file pads to 80.
  std::string stream = "TPF0" + Counted(std::string(70, 'x')) + Bytes({0, 0, 0});
  MemoryStream target;
  WriteResource32(target, stream);
  std::string name;
  for (int i = 0; i < 63; ++i) name += Bytes({'X', 0});
  // The name's end takes two zero bytes, and 12 + 126 + 2 = 140 needs no padding, so the other two
  // zeros compared already belong to the data version. A 64th character would show up here.
  EXPECT_EQ(target.Bytes().substr(32 + 12, name.size() + 4), name + Bytes({0, 0, 0, 0}));
  EXPECT_EQ(target.Bytes().size(), 32 + 12 + 128 + 16 + 80u);
}

// The form stream that FormStreamOfResource32 finds, or the error.
TEST(ResourceFile32Test, FindsTheFirstFormResource) {
  const std::string form = "TPF0" + Counted("TA") + Counted("") + Bytes({0, 0});
  // The name is the ordinal 1, which makes the header 8 + 4 + 4 + 16 = 32 bytes. The data must
  // stay below 256 bytes, as its size is given in one byte.
  auto entry = [](int type, const std::string& data) {
    std::string sizes = Bytes({static_cast<int>(data.size()), 0, 0, 0, 32, 0, 0, 0});
    std::string padding((4 - data.size() % 4) % 4, '\0');
    return sizes + Bytes({0xFF, 0xFF, type, 0, 0xFF, 0xFF, 1, 0}) + std::string(16, '\0') + data +
           padding;
  };
  MemoryStream written;
  WriteResource32(written, form);
  // Differs from the wanted form only in its class, so a search that ran on to a later form
  // resource would return other bytes.
  const std::string other_form = "TPF0" + Counted("TB") + Counted("") + Bytes({0, 0});
  // The three-byte "TPF" entry makes the reader round up to a multiple of four before it meets the
  // wanted form. The file cut inside the data loses 2 bytes of padding and 2 of data: 8 bytes
  // follow the 36-byte header where the size says 10. Losing the padding alone would not be an
  // error.
  struct Row {
    const char* name;
    std::string file;
    std::string found;  // the form stream, or the error
  } rows[] = {
      {"as navro writes it", written.Bytes(), form},
      {"behind other types and other data",
       kEmptyEntry + entry(11, form) + entry(10, "TPF") + entry(10, form) + entry(10, other_form),
       form},
      {"the empty entry alone", kEmptyEntry,
       "EInvalidImage: No form resource in the 32-bit resource file"},
      {"cut inside the data", written.Bytes().substr(0, written.Bytes().size() - 4),
       "EReadError: Damaged 32-bit resource file: the entry at offset 32 reaches past the end of "
       "the file"},
      {"cut inside a header", kEmptyEntry + Bytes({4, 0, 0}),
       "EReadError: Damaged 32-bit resource file: the entry at offset 32 ends inside its header"},
      {"a header shorter than its fields", kEmptyEntry + Bytes({0, 0, 0, 0, 8, 0, 0, 0}),
       "EReadError: Damaged 32-bit resource file: the entry at offset 32 has a header shorter "
       "than its fields"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string found;
    std::string error = testing::ErrorOf([&] { found = FormStreamOfResource32(row.file); });
    EXPECT_EQ(error == "no error" ? found : error, row.found);
    // Holds for the damaged files too, since only the first 16 bytes are looked at.
    EXPECT_TRUE(IsResourceFile32(row.file));
  }
  EXPECT_FALSE(IsResourceFile32(testing::Resource(form)));
}

}  // namespace
}  // namespace navro
