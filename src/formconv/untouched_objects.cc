// The walk that finds the untouched objects. It reads the stream the way the
// text writer does and, inside the untouched objects, proves value by value
// that the text reader would give the same bytes back: the reader writes an
// integer in its narrowest tag and splits names at full stops, so only a
// stream in that shape passes. A name that the line-wise scans of the edit
// and the review could take for a keyword (an object's header, its end) is
// refused too, so that leaving its lines out of the outline cannot change
// what those scans see.
// In the form's and the first component's own properties, which go through
// their text whatever they hold, every name and every identifier must still
// be one the text carries as it is: one that is not could end the root's
// text early or run on into the lines behind it, which the outline's text
// does not have.
#include "formconv/untouched_objects.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "common/case_folding.h"
#include "formconv/extended_number.h"
#include "formconv/form_format.h"
#include "formconv/form_text_tokenizer.h"
#include "platform/exceptions.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define NAVRO_QUOTED_SSE2 1
#endif

namespace navro {
namespace {

// Where an object stands, which decides what of it the outline keeps.
enum class Role : unsigned char {
  kForm,        // the root: kept whole
  kFirst,       // the first component: kept whole
  kFollower,    // a component of the form after the first
  kFirstChild,  // a component of the first component
  kOther,       // any deeper object
};

// Deeper objects and lists than this go the text's way, which reports
// nesting beyond its limit as it always has.
constexpr int kDeepest = kMaxNesting - 2;
// Binary data of this many bytes or more has lines of its own, this many
// bytes to a line.
constexpr size_t kBytesPerHexLine = 32;

// Symbols joined by single full stops, as the text reader reads a dotted
// name.
bool IsDottedSymbol(std::string_view s) {
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '.') continue;
    if (!IsSymbolToken(s.substr(start, i - start))) return false;
    start = i + 1;
  }
  return IsSymbolToken(s.substr(start));
}

// The words that begin or end an object or an item in the text, in any
// letter case.
bool IsKeyword(std::string_view s) {
  if (s.empty()) return false;
  char first = static_cast<char>(s[0] | 0x20);
  if (first != 'e' && first != 'i' && first != 'o') return false;
  switch (s.size()) {
    case 3:
      return SameTextAscii(s, "end");
    case 4:
      return SameTextAscii(s, "item");
    case 6:
      return SameTextAscii(s, "object") || SameTextAscii(s, "inline");
    case 9:
      return SameTextAscii(s, "inherited");
    default:
      return false;
  }
}

// A class or an object's name that the text carries as it is.
bool IsPlainName(std::string_view name) {
  return name.size() <= kMaxNameLength && IsSymbolToken(name) && !IsKeyword(name);
}

// A property's name that the text carries as it is and that no line-wise
// scan takes for anything but a property: its first symbol is no keyword.
bool IsPlainPropertyName(std::string_view name) {
  if (!IsDottedSymbol(name)) return false;
  constexpr size_t kLongestKeyword = 9;
  size_t first = 0;
  while (first < name.size() && first <= kLongestKeyword && name[first] != '.') ++first;
  return first > kLongestKeyword || !IsKeyword(name.substr(0, first));
}

// An extended number whose text the tokenizer takes as one floating-point
// number (never an integer) and that reads back to the same ten bytes.
bool ExtendedReadsBack(const uint8_t (&bytes)[kExtendedSize], const std::string& text) {
  uint8_t back[kExtendedSize];
  return text.size() <= kMaxCountedLength && IsFloatToken(text) && TextToExtended(text, back) &&
         std::memcmp(back, bytes, kExtendedSize) == 0;
}

// The digits of `value` in decimal, with its minus sign.
size_t DecimalLength(int64_t value) {
  size_t length = value < 0 ? 2 : 1;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  while (magnitude >= 10) {
    magnitude /= 10;
    ++length;
  }
  return length;
}

#if defined(NAVRO_QUOTED_SSE2)
// The number of bits set in a 16-bit mask.
int BitCount16(unsigned mask) {
  static constexpr auto kBits = [] {
    std::array<uint8_t, 256> bits{};
    for (int i = 1; i < 256; ++i) bits[i] = static_cast<uint8_t>((i & 1) + bits[i / 2]);
    return bits;
  }();
  return kBits[mask & 0xFF] + kBits[(mask >> 8) & 0xFF];
}
#endif

// The length of a string's text as the writer spells it: each run of codes
// 32 to 255 but the apostrophe between apostrophes, each other character as
// # and its code (one digit below 10, else two), '' for none at all.
size_t QuotedLength(std::string_view text) {
  if (text.empty()) return 2;
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  size_t length = n;
  bool quoted = false;  // the character before the next one is quoted
#if defined(NAVRO_QUOTED_SSE2)
  if (n >= 16) {
    const __m128i below_blank = _mm_set1_epi8(31);
    const __m128i below_ten = _mm_set1_epi8(9);
    const __m128i apostrophe = _mm_set1_epi8('\'');
    // Sixteen characters at a time; the last sixteen overlap those before,
    // and only the characters not yet counted count.
    for (size_t i = 0; i < n; i += 16) {
      size_t at = std::min(i, n - 16);
      size_t skip = i - at;
      __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
      auto others = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                        _mm_cmpeq_epi8(_mm_min_epu8(c, below_blank), c),
                        _mm_cmpeq_epi8(c, apostrophe)))) >> skip;
      unsigned width_mask = 0xFFFFu >> skip;
      if (others == 0) {
        if (!quoted) length += 2;
        quoted = true;
        continue;
      }
      auto single =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(c, below_ten), c))) >>
          skip;
      unsigned quotable = ~others & width_mask;
      // A run begins at a quoted character whose neighbour before it is not.
      unsigned before = quotable << 1 | (quoted ? 1u : 0u);
      length += 2 * static_cast<size_t>(BitCount16(quotable & ~before));
      length += 2 * static_cast<size_t>(BitCount16(others)) - static_cast<size_t>(BitCount16(single));
      quoted = (quotable >> (15 - skip) & 1) != 0;
    }
    return length;
  }
#endif
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = p[i];
    if (c >= 32 && c != '\'') {
      if (!quoted) length += 2;
      quoted = true;
    } else {
      length += c < 10 ? 1 : 2;
      quoted = false;
    }
  }
  return length;
}

class Walk {
 public:
  explicit Walk(std::string_view stream)
      : next_(stream.data()), end_(stream.data() + stream.size()) {}

  std::optional<UntouchedObjects> Run() {
    std::string_view signature;
    if (!Take(kFormSignature.size(), &signature) || signature != kFormSignature) return {};
    found_.outline.append(kFormSignature);
    bool kept = false;
    if (!Object(Role::kForm, 1, &kept)) return {};
    // A text that no string could hold goes the text's way, which reports it.
    if (text_size_ > std::numeric_limits<size_t>::max() / 2) return {};
    found_.text_size = static_cast<size_t>(text_size_);
    return std::move(found_);
  }

 private:
  bool Take(size_t count, std::string_view* bytes) {
    if (count > static_cast<size_t>(end_ - next_)) return false;
    *bytes = std::string_view(next_, count);
    next_ += count;
    return true;
  }
  bool Byte(uint8_t* byte) {
    if (next_ == end_) return false;
    *byte = static_cast<uint8_t>(*next_++);
    return true;
  }
  bool Counted(std::string_view* bytes) {
    uint8_t length;
    return Byte(&length) && Take(length, bytes);
  }
  // A little-endian integer of the size of Int.
  template <typename Int>
  bool Integer(Int* value) {
    std::string_view bytes;
    if (!Take(sizeof(Int), &bytes)) return false;
    uint32_t bits = 0;
    for (size_t i = 0; i < sizeof(Int); ++i) {
      bits |= uint32_t{static_cast<uint8_t>(bytes[i])} << (8 * i);
    }
    *value = static_cast<Int>(bits);
    return true;
  }

  // An object at `depth` (the root at 1), its header line indented by two
  // blanks a level. `kept_inside` is set when the outline keeps a property
  // of the object or of an object inside it.
  bool Object(Role role, int depth, bool* kept_inside);
  // The object's properties; `kept` is set when the outline keeps one.
  bool Properties(Role role, int depth, bool* kept);
  // A value whose line is indented by `indent` blanks. One `untouched`
  // must also read back to its very bytes: an integer in its narrowest tag,
  // an extended number that survives its text.
  bool Value(uint8_t tag, int depth, size_t indent, bool untouched);
  // The property of an untouched object that the outline keeps.
  static bool Kept(Role role, std::string_view name);
  // An extended number's ten bytes; apart from the hot path, since a
  // number's text is long in the making.
  [[gnu::noinline]] bool Extended(std::string_view bytes, bool untouched);

  const char* next_;
  const char* end_;
  UntouchedObjects found_;
  uint64_t text_size_ = 0;  // of the text so far, which may outgrow a size_t
  // The numbers met last, for the same numbers stand in many places.
  struct KnownNumber {
    std::array<char, kExtendedSize> bytes{};
    size_t text_size = 0;  // 0 for an entry not yet filled
    bool reads_back = false;
  };
  std::array<KnownNumber, 8> known_numbers_{};
  size_t next_known_ = 0;
};

bool Walk::Extended(std::string_view bytes, bool untouched) {
  for (const KnownNumber& known : known_numbers_) {
    if (known.text_size != 0 && std::memcmp(known.bytes.data(), bytes.data(), kExtendedSize) == 0) {
      text_size_ += known.text_size;
      return !untouched || known.reads_back;
    }
  }
  uint8_t number[kExtendedSize];
  std::memcpy(number, bytes.data(), kExtendedSize);
  std::string text;
  try {
    text = ExtendedToText(number);
  } catch (const Exception&) {
    return false;  // no number the text can hold: the text's way reports it
  }
  KnownNumber& known = known_numbers_[next_known_++ % known_numbers_.size()];
  std::memcpy(known.bytes.data(), bytes.data(), kExtendedSize);
  known.text_size = text.size();
  known.reads_back = ExtendedReadsBack(number, text);
  text_size_ += known.text_size;
  return !untouched || known.reads_back;
}

// The line ends are CR LF.
constexpr size_t kLineEnd = 2;

bool Walk::Object(Role role, int depth, bool* kept_inside) {
  if (depth > kDeepest || next_ == end_) return false;
  // The flag byte before the class is of the later versions.
  if ((static_cast<uint8_t>(*next_) & kFilerFlagMarker) == kFilerFlagMarker) return false;
  const char* header = next_;
  std::string_view class_name, object_name;
  if (!Counted(&class_name) || !Counted(&object_name)) return false;
  if (!IsPlainName(class_name) || (!object_name.empty() && !IsPlainName(object_name))) {
    return false;
  }
  // "object Name: TClass", the names cut as the writer cuts them, or
  // "object TClass"; and "end" at the same indentation.
  size_t indent = 2 * static_cast<size_t>(depth - 1);
  size_t name_length = std::min(object_name.size(), kMaxNameLength);
  text_size_ += 2 * indent + std::string_view("object ").size() +
                std::min(class_name.size(), kMaxNameLength) + (name_length ? name_length + 2 : 0) +
                std::string_view("end").size() + 2 * kLineEnd;
  size_t outline_size = found_.outline.size();
  found_.outline.append(header, next_);
  bool kept = false;
  if (!Properties(role, depth, &kept)) return false;

  const char* children = next_;
  bool first = true;
  while (next_ != end_ && *next_ != 0) {
    Role child = Role::kOther;
    if (role == Role::kForm) child = first ? Role::kFirst : Role::kFollower;
    if (role == Role::kFirst) child = Role::kFirstChild;
    if (!Object(child, depth + 1, &kept)) return false;
    if (role == Role::kForm && first) found_.followers = std::string_view(next_, 0);
    first = false;
  }
  if (next_ == end_) return false;
  if (role == Role::kForm) {
    if (first) return false;  // no component: the text's way reports it
    const char* followers = found_.followers.data();
    found_.followers = std::string_view(followers, static_cast<size_t>(next_ - followers));
  }
  if (role == Role::kFirst) {
    found_.children = std::string_view(children, static_cast<size_t>(next_ - children));
  }
  ++next_;
  found_.outline.push_back('\0');
  // The lines of an object below the components and their components tell
  // the scans nothing but what is kept of them.
  if (role == Role::kOther && !kept) found_.outline.resize(outline_size);
  *kept_inside = *kept_inside || kept;
  return true;
}

bool Walk::Properties(Role role, int depth, bool* kept) {
  bool untouched = role != Role::kForm && role != Role::kFirst;
  size_t indent = 2 * static_cast<size_t>(depth);
  for (;;) {
    const char* property = next_;
    uint8_t length;
    if (!Byte(&length)) return false;
    if (length == 0) break;
    std::string_view name;
    uint8_t tag;
    if (!Take(length, &name) || !Byte(&tag)) return false;
    if (!IsPlainPropertyName(name)) return false;
    // "Name = value"
    text_size_ += indent + name.size() + 3 + kLineEnd;
    if (!Value(tag, depth, indent, untouched)) return false;
    if (!untouched || Kept(role, name)) {
      found_.outline.append(property, next_);
      *kept = true;
    }
  }
  found_.outline.push_back('\0');
  return true;
}

bool Walk::Kept(Role role, std::string_view name) {
  // Events, which begin with a capital O, are looked for in every object.
  if (name[0] == 'O') return true;
  if (role == Role::kFollower) {
    return name == "Left" || name == "Top" || name == "Width" || name == "Height" ||
           name == "Align";
  }
  return role == Role::kFirstChild && (name == "Width" || name == "Height");
}

bool Walk::Value(uint8_t tag, int depth, size_t indent, bool untouched) {
  std::string_view bytes;
  switch (tag) {
    case kTagList:
      // "(", each item on a line of its own two blanks deeper, ")".
      if (depth >= kDeepest) return false;
      text_size_ += 2;
      for (;;) {
        uint8_t item;
        if (!Byte(&item)) return false;
        if (item == kTagNull) return true;
        text_size_ += kLineEnd + indent + 2;
        if (!Value(item, depth + 1, indent + 2, untouched)) return false;
      }
    case kTagInt8: {
      int8_t value;
      if (!Integer(&value)) return false;
      text_size_ += DecimalLength(value);
      return true;
    }
    case kTagInt16: {
      int16_t value;
      if (!Integer(&value)) return false;
      text_size_ += DecimalLength(value);
      return !untouched || value < -128 || value > 127;
    }
    case kTagInt32: {
      int32_t value;
      if (!Integer(&value)) return false;
      text_size_ += DecimalLength(value);
      return !untouched || value < -32768 || value > 32767;
    }
    case kTagExtended:
      return Take(kExtendedSize, &bytes) && Extended(bytes, untouched);
    case kTagString:
      // By Delphi 1's rules every string of bytes reads back as it is.
      if (!Counted(&bytes)) return false;
      text_size_ += QuotedLength(bytes);
      return true;
    case kTagIdent:
      // True and False read back as tags of their own; an item "end" of a
      // list has a line of its own that the line-wise scans would take for
      // an object's end.
      if (!Counted(&bytes)) return false;
      text_size_ += bytes.size();
      return IsDottedSymbol(bytes) && bytes != "True" && bytes != "False" && !IsKeyword(bytes);
    case kTagFalse:
      text_size_ += std::string_view("False").size();
      return true;
    case kTagTrue:
      text_size_ += std::string_view("True").size();
      return true;
    case kTagBinary: {
      // "{" and two digits a byte; from 32 bytes on, 32 bytes to a line of
      // their own two blanks deeper; "}".
      uint32_t length;
      if (!Integer(&length) || !Take(length, &bytes)) return false;
      size_t lines = length < kBytesPerHexLine ? 0 : (length + kBytesPerHexLine - 1) / kBytesPerHexLine;
      text_size_ += 2 + 2 * size_t{length} + lines * (kLineEnd + indent + 2);
      return true;
    }
    case kTagSet:
      // "[", the members joined by ", ", "]".
      text_size_ += 2;
      for (bool first = true;; first = false) {
        if (!Counted(&bytes)) return false;
        if (bytes.empty()) return true;
        if (!IsSymbolToken(bytes)) return false;
        text_size_ += bytes.size() + (first ? 0 : 2);
      }
    default:
      // 0 where a value belongs, a tag of the later versions, or none at all.
      return false;
  }
}

}  // namespace

std::optional<UntouchedObjects> FindUntouchedObjects(std::string_view form_stream) {
  return Walk(form_stream).Run();
}

std::array<std::string_view, 4> ComponentStreamPieces(std::string_view edited_outline,
                                                      FormTextRules rules,
                                                      const UntouchedObjects& untouched,
                                                      std::string& storage) {
  size_t head = 0;
  storage = FormTextToStream(edited_outline, rules, &head);
  std::string_view stream = storage;
  return {stream.substr(0, head), untouched.children, untouched.followers,
          stream.substr(stream.size() - 1)};
}

}  // namespace navro
