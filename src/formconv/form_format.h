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

// The value tags of the form stream. Tags from 12 up are not part of it.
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
};
constexpr uint8_t kMaxValueTag = kTagSet;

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
