// Facts of the binary form shared by its readers and writers: the resource
// header of a 16-bit resource file and the form stream inside it.
// Byte layouts: doc/binary_form.md.
#ifndef FORMCONV_FORM_FORMAT_H_
#define FORMCONV_FORM_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace navro {

// The resource header: 0xFF, the numeric type, the name and its 0 byte, the
// memory flags and the data size.
constexpr uint8_t kResourceTypeByNumber = 0xFF;
constexpr uint16_t kResourceTypeRcData = 10;
constexpr uint16_t kResourceMemoryFlags = 0x1030;  // moveable, pure, discardable
// A reader looks at no more than this many header bytes, and at no more than
// kMaxResourceNameScan of them for the name's end.
constexpr size_t kResourceHeaderScan = 79;
constexpr size_t kMaxResourceNameScan = 76;
// Header bytes besides the name: type marker, type, name end, flags, size.
constexpr size_t kResourceHeaderFixedSize = 10;

// The form stream begins with this signature.
constexpr std::string_view kFormSignature = "TPF0";

// The value tags of the form stream. Delphi 1 writes tags 1 to 11; the 32-bit
// versions add 12 to 21.
enum ValueTag : uint8_t {
  kTagNull = 0,  // ends a list; stands nowhere else
  kTagList = 1,
  kTagInt8 = 2,
  kTagInt16 = 3,
  kTagInt32 = 4,
  kTagExtended = 5,
  kTagString = 6,
  kTagIdent = 7,
  kTagFalse = 8,
  kTagTrue = 9,
  kTagBinary = 10,
  kTagSet = 11,
  kTagLongString = 12,  // uint32 count, that many bytes
  kTagNil = 13,         // no payload
  kTagCollection = 14,  // items, then 0
  kTagSingle = 15,      // 4-byte IEEE single
  kTagCurrency = 16,    // int64, the value times 10000
  kTagDate = 17,        // 8-byte IEEE double, days from 1899-12-30
  kTagWideString = 18,  // uint32 count of UTF-16 units, twice that many bytes
  kTagInt64 = 19,       // 8-byte signed
  kTagUtf8String = 20,  // uint32 count, that many bytes of UTF-8
  kTagDouble = 21,      // 8-byte IEEE double
};
// The highest tag of the Delphi 1 form stream, and of the later versions'.
constexpr uint8_t kMaxValueTag = kTagSet;
constexpr uint8_t kMaxLaterValueTag = kTagDouble;

// The object flag byte of the later versions: it stands before an object's
// class name when a flag is set, its high four bits all ones (a class name
// cannot be 240 bytes long). With kFlagChildPosition an integer follows it.
constexpr uint8_t kFilerFlagMarker = 0xF0;
constexpr uint8_t kFlagInherited = 1;
constexpr uint8_t kFlagChildPosition = 2;
constexpr uint8_t kFlagInline = 4;

// Size of a tag-5 value: an 80-bit extended number.
constexpr size_t kExtendedSize = 10;

// Class and object names hold at most this many characters; longer ones are
// cut when written either way.
constexpr size_t kMaxNameLength = 63;
// Counted strings hold at most this many characters.
constexpr size_t kMaxCountedLength = 255;
// Objects and lists open at once, the root object counted as the first. Deeper
// input is refused so that it cannot exhaust the stack.
constexpr int kMaxNesting = 256;

}  // namespace navro

#endif  // FORMCONV_FORM_FORMAT_H_
