// Form text of what only the 32-bit versions write into a form stream: the
// object flag byte and the value tags 12 to 21.
//
// Objects. A flag byte before the class name chooses the header's keyword,
// and its position integer, when it has one, follows the class in brackets:
//   inherited Name: TClass      inherited from the ancestor form (also when inline)
//   inline Name: TClass         an embedded frame
//   object Name: TClass [4]     the object's place among its parent's children
//   object TClass [4]           the same without a name
// Collections. "<" on the property line; each item on its own lines, one
// level deeper than the property, its properties one level deeper again; ">"
// right after the last "end", "<>" for an empty collection:
//   Columns = <
//     item
//       Width = 64
//     end
//     item [3]                  an order integer stood before the item
//     end>
// The collection counts as one level of nesting and each item as one more,
// like lists and objects.
// Values. Long strings as the counted ones; wide and UTF-8 strings with the
// characters 32 to 127 but the apostrophe in quotes and every other UTF-16
// unit as #code; nil; Int64 in decimal; doubles as the 80-bit numbers;
// singles and dates likewise with the suffix s or d; currencies as their
// stored integer (the value times 10000) with the suffix c.
#include "formconv/form_text_writer_later.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "formconv/extended_number.h"
#include "formconv/form_format.h"
#include "formconv/form_stream_reader.h"
#include "platform/exceptions.h"

namespace navro {
namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;

[[noreturn]] void ThrowInvalidFormat() { throw EReadError("Invalid stream format"); }

// The integer of tag `tag`: 2, 3 or 4, and 19 too when `int64_allowed`.
// Throws EReadError "Invalid stream format" for any other tag.
int64_t ReadInteger(FormStreamReader& in, uint8_t tag, bool int64_allowed) {
  switch (tag) {
    case kTagInt8:
      return in.ReadInt8();
    case kTagInt16:
      return in.ReadInt16();
    case kTagInt32:
      return in.ReadInt32();
    case kTagInt64:
      if (int64_allowed) return in.ReadInt64();
      break;
    default:
      break;
  }
  ThrowInvalidFormat();
}

void AppendCodePoint(std::u16string& units, uint32_t code) {
  if (code < 0x10000) {
    units.push_back(static_cast<char16_t>(code));
    return;
  }
  code -= 0x10000;
  units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
  units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
}

// The UTF-16 units of UTF-8 bytes. Each maximal piece of an ill-formed
// sequence (a stray continuation byte, a sequence cut short, an overlong
// form, a surrogate, a code beyond U+10FFFF, the bytes C0, C1 and F5 to FF)
// becomes one U+FFFD, and the byte that broke it off begins the next piece.
std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<uint8_t>(bytes[i++]);
    if (lead < 0x80) {
      units.push_back(lead);
      continue;
    }
    int needed;
    uint32_t code;
    // The range of the next byte: narrower after the leads whose full range
    // would allow overlong forms, surrogates or codes beyond U+10FFFF.
    uint8_t lower = 0x80, upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      needed = 1;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      needed = 2;
      code = lead & 0x0F;
      if (lead == 0xE0) lower = 0xA0;
      if (lead == 0xED) upper = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      needed = 3;
      code = lead & 0x07;
      if (lead == 0xF0) lower = 0x90;
      if (lead == 0xF4) upper = 0x8F;
    } else {
      units.push_back(kReplacementCharacter);
      continue;
    }
    for (; needed > 0 && i < bytes.size(); --needed, ++i) {
      auto next = static_cast<uint8_t>(bytes[i]);
      if (next < lower || next > upper) break;
      code = code << 6 | (next & 0x3F);
      lower = 0x80;
      upper = 0xBF;
    }
    if (needed > 0) {
      units.push_back(kReplacementCharacter);
    } else {
      AppendCodePoint(units, code);
    }
  }
  return units;
}

// The UTF-16 units of a wide string's little-endian bytes.
std::u16string WideUnits(std::string_view bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                     static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  return units;
}

}  // namespace

void LaterFormTextWriter::WriteFlaggedHeader() {
  used_ = true;
  uint8_t flags = in_.ReadByte();
  bool has_position = (flags & kFlagChildPosition) != 0;
  int64_t position = 0;
  // Delphi writes the narrowest integer; any integer tag is taken.
  if (has_position) position = ReadInteger(in_, in_.ReadByte(), true);
  if ((flags & kFlagInherited) != 0) {
    out_.append("inherited ");
  } else if ((flags & kFlagInline) != 0) {
    out_.append("inline ");
  } else {
    out_.append("object ");
  }
  host_.WriteObjectNames();
  if (has_position) {
    out_.append(" [");
    WriteInteger(position);
    out_.push_back(']');
  }
}

void LaterFormTextWriter::WriteValue(uint8_t tag, size_t indent, int depth) {
  used_ = true;
  uint8_t number[kExtendedSize];
  switch (tag) {
    case kTagLongString:
      host_.WriteString(in_.ReadLongBytes());
      break;
    case kTagNil:
      out_.append("nil");
      break;
    case kTagCollection:
      WriteCollection(indent, depth);
      break;
    case kTagSingle:
      SingleToExtended(in_.ReadUInt32(), number);
      WriteNumber(number);
      out_.push_back('s');
      break;
    case kTagCurrency:
      WriteInteger(in_.ReadInt64());
      out_.push_back('c');
      break;
    case kTagDate:
      DoubleToExtended(static_cast<uint64_t>(in_.ReadInt64()), number);
      WriteNumber(number);
      out_.push_back('d');
      break;
    case kTagWideString:
      WriteWideString(WideUnits(in_.ReadWideBytes()));
      break;
    case kTagInt64:
      WriteInteger(in_.ReadInt64());
      break;
    case kTagUtf8String:
      WriteWideString(DecodeUtf8(in_.ReadLongBytes()));
      break;
    case kTagDouble:
      DoubleToExtended(static_cast<uint64_t>(in_.ReadInt64()), number);
      WriteNumber(number);
      break;
    default:  // the caller passes only the tags above
      break;
  }
}

void LaterFormTextWriter::WriteCollection(size_t indent, int depth) {
  if (depth >= kMaxNesting) ThrowInvalidFormat();
  out_.push_back('<');
  while (uint8_t tag = in_.ReadByte()) {
    if (depth + 1 >= kMaxNesting) ThrowInvalidFormat();
    host_.EndLine();
    out_.append(indent + 2, ' ');
    out_.append("item");
    // An item begins with the list tag, or with its order integer and then
    // the list tag.
    if (tag != kTagList) {
      out_.append(" [");
      WriteInteger(ReadInteger(in_, tag, true));
      out_.push_back(']');
      if (in_.ReadByte() != kTagList) ThrowInvalidFormat();
    }
    host_.EndLine();
    host_.WriteProperties(indent + 4, depth + 2);
    out_.append(indent + 2, ' ');
    out_.append("end");
  }
  out_.push_back('>');
}

// Runs of the characters 32 to 127 but the apostrophe go between
// apostrophes; every other UTF-16 unit, each half of a surrogate pair on its
// own, is written as #code.
void LaterFormTextWriter::WriteWideString(std::u16string_view units) {
  if (units.empty()) {
    out_.append("''");
    return;
  }
  auto quotable = [](char16_t unit) { return unit >= 32 && unit <= 127 && unit != u'\''; };
  size_t i = 0;
  while (i < units.size()) {
    if (quotable(units[i])) {
      out_.push_back('\'');
      for (; i < units.size() && quotable(units[i]); ++i) {
        out_.push_back(static_cast<char>(units[i]));
      }
      out_.push_back('\'');
    } else {
      out_.push_back('#');
      WriteInteger(units[i]);
      ++i;
    }
  }
}

void LaterFormTextWriter::WriteNumber(const uint8_t (&extended)[10]) {
  out_.append(ExtendedToText(extended));
}

void LaterFormTextWriter::WriteInteger(int64_t value) {
  char digits[24];  // the longest is INT64_MIN's 20 characters
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out_.append(digits, result.ptr);
}

}  // namespace navro
