#include "form_stream_check.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace navro::fuzz {

namespace {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the float check needs the 80-bit extended type of x86");

constexpr size_t kHeaderScan = 79;
constexpr size_t kNameScan = 76;
constexpr int kMaxDepth = 256;
constexpr size_t kMaxName = 63;

// Raised inside the walk; becomes the verdict's error.
struct Refusal {
  const char* error_class;
  std::string message;
};

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// One symbol of the form text: a letter or underscore, then letters, digits
// and underscores.
bool IsSymbol(std::string_view s) {
  if (s.empty() || !IsLetter(s[0])) return false;
  for (unsigned char c : s) {
    if (!IsLetter(c) && !IsDigit(c)) return false;
  }
  return true;
}

// Symbols joined by full stops, as property names and identifier values are.
bool IsDottedSymbol(std::string_view s) {
  size_t start = 0;
  for (;;) {
    size_t dot = s.find('.', start);
    if (!IsSymbol(
            s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)))
      return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

bool SameAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// An extended value that comes back bit for bit from its text: not a whole
// number the reader would take for an integer, and exactly the value of its
// own 15-digit rounding, encoded canonically.
bool IsLosslessExtended(const unsigned char bytes[10]) {
  long double value;
  std::memcpy(&value, bytes, 10);
  if (!std::isfinite(value)) return false;
  if (value == std::floor(value) && value >= -2147483648.0L && value <= 2147483647.0L) return false;
  char text[64];
  std::snprintf(text, sizeof text, "%.14Le", value);
  long double back = std::strtold(text, nullptr);
  return std::memcmp(&back, bytes, 10) == 0;
}

// A value of 8 bytes read as a double comes back from its 15-digit text.
bool IsLosslessDouble(double value) {
  if (value == 0 && std::signbit(value)) return false;  // written "0"
  char text[64];
  std::snprintf(text, sizeof text, "%.14e", value);
  return std::strtod(text, nullptr) == value;
}

uint64_t LittleEndian(std::string_view b) {
  uint64_t v = 0;
  for (size_t i = b.size(); i > 0; --i) v = v << 8 | static_cast<uint8_t>(b[i - 1]);
  return v;
}

// UTF-16 units of strictly valid UTF-8, or -1 for bytes that are none.
long Utf16LengthOfUtf8(std::string_view s) {
  long units = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    size_t n;
    uint32_t cp;
    if (c < 0x80) {
      n = 1, cp = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 3, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4, cp = c & 0x07;
    } else {
      return -1;
    }
    if (s.size() - i < n) return -1;
    for (size_t k = 1; k < n; ++k) {
      unsigned char t = s[i + k];
      if ((t & 0xC0) != 0x80) return -1;
      cp = cp << 6 | (t & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return -1;
    units += cp > 0xFFFF ? 2 : 1;
    i += n;
  }
  return units;
}

class Walker {
 public:
  Walker(std::string_view stream, StreamVerdict& verdict) : in_(stream), verdict_(verdict) {}

  size_t Run() {
    if (in_.size() < 4) throw Refusal{"EReadError", "Stream read error"};
    if (in_.substr(0, 4) != "TPF0") throw Refusal{"EReadError", "Invalid stream format"};
    at_ = 4;
    Object(1, 0, false);
    return at_;
  }

 private:
  void Need(size_t count) {
    if (count > in_.size() - at_) throw Refusal{"EReadError", "Stream read error"};
  }
  unsigned char Byte() {
    Need(1);
    return static_cast<unsigned char>(in_[at_++]);
  }
  std::string_view Bytes(size_t count) {
    Need(count);
    std::string_view bytes = in_.substr(at_, count);
    at_ += count;
    return bytes;
  }
  std::string_view Counted() { return Bytes(Byte()); }
  void Lossy() { verdict_.lossless = false; }

  // An integer of tag 2, 3, 4 or 19; lossless when the narrowest.
  void Integer(unsigned tag) {
    if ((tag < 2 || tag > 4) && tag != 19) throw Refusal{"EReadError", "Invalid stream format"};
    Value(tag, 0);
  }

  // `child` counts the objects of one parent from 1; the root is child 0.
  // `in_frame`: an inline object below the root encloses this one.
  void Object(int depth, int child, bool in_frame) {
    if (depth > kMaxDepth) throw Refusal{"EReadError", "Invalid stream format"};
    Need(1);
    unsigned flags = 0;
    if ((static_cast<unsigned char>(in_[at_]) & 0xF0) == 0xF0) {
      flags = Byte() & 0x0F;
      verdict_.later_content = true;
      // The text names the flags inherited, inline and child position only,
      // and inherited alone when both of the first two are set.
      if (flags == 0 || (flags & 8) != 0 || (flags & 5) == 5) Lossy();
      if (flags & 2) Integer(Byte());
    }
    // The first component must be neither; below it, a frame brings its own
    // resource, so only objects outside every frame must not be inherited.
    const bool first_component = depth == 2 && child == 1;
    if ((first_component && (flags & 5) != 0) || (depth >= 2 && !in_frame && (flags & 1) != 0)) {
      verdict_.ancestor_or_frame = true;
    }
    if (depth >= 2 && (flags & 4) != 0) in_frame = true;
    std::string_view class_name = Counted();
    std::string_view name = Counted();
    if (depth == 1) verdict_.root_class = std::string(class_name);
    if (depth == 2 && child == 1) verdict_.first_child_named = !name.empty();
    if (!IsSymbol(class_name) || class_name.size() > kMaxName) Lossy();
    if (!name.empty() && (!IsSymbol(name) || name.size() > kMaxName)) Lossy();
    while (size_t length = Byte()) Property(Bytes(length), depth);
    for (int children = 1;; ++children) {
      Need(1);
      if (in_[at_] == 0) break;
      if (depth == 1) verdict_.root_children = children;
      Object(depth + 1, children, in_frame);
    }
    ++at_;
  }

  void Property(std::string_view property, int depth) {
    std::string_view first = property.substr(0, property.find('.'));
    if (!IsDottedSymbol(property) || SameAsciiNoCase(first, "object") ||
        SameAsciiNoCase(first, "inherited") || SameAsciiNoCase(first, "inline") ||
        SameAsciiNoCase(first, "end"))
      Lossy();
    Value(Byte(), depth);
  }

  // A collection is one level deeper than its property, each item one more.
  void Collection(int depth) {
    if (depth + 1 > kMaxDepth) throw Refusal{"EReadError", "Invalid stream format"};
    for (;;) {
      unsigned marker = Byte();
      if (marker == 0) break;
      if (marker != 1) {
        Integer(marker);  // the item's order index
        marker = Byte();
      }
      if (marker != 1) throw Refusal{"EReadError", "Invalid stream format"};
      if (depth + 2 > kMaxDepth) throw Refusal{"EReadError", "Invalid stream format"};
      while (size_t length = Byte()) Property(Bytes(length), depth + 2);
    }
  }

  void WideString() {
    size_t units = LittleEndian(Bytes(4));
    std::string_view b = Bytes(2 * units);
    size_t utf8 = 0;
    bool wide = false, lone_surrogate = false;
    for (size_t i = 0; i < units; ++i) {
      unsigned u = static_cast<uint8_t>(b[2 * i]) | static_cast<uint8_t>(b[2 * i + 1]) << 8;
      if (u >= 128) wide = true;
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
        unsigned next = static_cast<uint8_t>(b[2 * i + 2]) | static_cast<uint8_t>(b[2 * i + 3])
                                                                 << 8;
        if (next >= 0xDC00 && next <= 0xDFFF) {
          utf8 += 4;
          ++i;
          continue;
        }
      }
      if (u >= 0xD800 && u <= 0xDFFF) lone_surrogate = true;
      utf8 += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    }
    // Read back as a wide string of two bytes per unit only when it holds a
    // code of 128 or more and UTF-8 would not be shorter (or cannot hold it).
    if (!wide || (!lone_surrogate && utf8 < 2 * units)) Lossy();
  }

  void Utf8String() {
    std::string_view b = Bytes(LittleEndian(Bytes(4)));
    long units = Utf16LengthOfUtf8(b);
    bool wide = false;
    for (unsigned char c : b) wide = wide || c >= 0x80;
    if (units < 0 || !wide || b.size() >= 2 * static_cast<size_t>(units)) Lossy();
  }

  double Double() {
    uint64_t bits = LittleEndian(Bytes(8));
    if ((bits >> 52 & 0x7FF) == 0x7FF)
      throw Refusal{"EReadError", "Unsupported floating point value"};
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
  }

  void LaterValue(unsigned tag, int depth) {
    verdict_.later_content = true;
    switch (tag) {
      case 12: {
        size_t length = LittleEndian(Bytes(4));
        Bytes(length);
        if (length <= 255) Lossy();  // read back as a short string
        break;
      }
      case 13:
        break;
      case 14:
        Collection(depth);
        break;
      case 15: {
        uint32_t bits = static_cast<uint32_t>(LittleEndian(Bytes(4)));
        if ((bits >> 23 & 0xFF) == 0xFF)
          throw Refusal{"EReadError", "Unsupported floating point value"};
        if (bits == 0x80000000u) Lossy();  // negative zero is written "0"
        break;
      }
      case 16:
        Bytes(8);
        break;
      case 17:
        if (!IsLosslessDouble(Double())) Lossy();
        break;
      case 18:
        WideString();
        break;
      case 19: {
        int64_t v = static_cast<int64_t>(LittleEndian(Bytes(8)));
        if (v >= INT32_MIN && v <= INT32_MAX) Lossy();
        break;
      }
      case 20:
        Utf8String();
        break;
      case 21:
        Double();
        Lossy();  // written like an extended value and read back as one
        break;
    }
  }

  void Value(unsigned tag, int depth) {
    switch (tag) {
      case 1:
        if (depth + 1 > kMaxDepth) throw Refusal{"EReadError", "Invalid stream format"};
        while (unsigned item = Byte()) Value(item, depth + 1);
        break;
      case 2: {
        Bytes(1);
        break;
      }
      case 3: {
        std::string_view b = Bytes(2);
        int v = static_cast<int16_t>(static_cast<uint8_t>(b[0]) | static_cast<uint8_t>(b[1]) << 8);
        if (v >= -128 && v <= 127) Lossy();
        break;
      }
      case 4: {
        std::string_view b = Bytes(4);
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= uint32_t{static_cast<uint8_t>(b[i])} << (8 * i);
        int32_t v = static_cast<int32_t>(u);
        if (v >= -32768 && v <= 32767) Lossy();
        break;
      }
      case 5: {
        std::string_view b = Bytes(10);
        unsigned char bytes[10];
        std::memcpy(bytes, b.data(), 10);
        if (((bytes[9] & 0x7F) << 8 | bytes[8]) == 0x7FFF)
          throw Refusal{"EReadError", "Unsupported floating point value"};
        if (!IsLosslessExtended(bytes)) Lossy();
        break;
      }
      case 6:
        Counted();
        break;
      case 7: {
        std::string_view ident = Counted();
        if (!IsDottedSymbol(ident) || ident == "True" || ident == "False" || ident == "nil")
          Lossy();
        break;
      }
      case 8:
      case 9:
        break;
      case 10: {
        std::string_view b = Bytes(4);
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i) length |= uint32_t{static_cast<uint8_t>(b[i])} << (8 * i);
        Bytes(length);
        break;
      }
      case 11:
        while (size_t length = Byte()) {
          if (!IsSymbol(Bytes(length))) Lossy();
        }
        break;
      case 12:
      case 13:
      case 14:
      case 15:
      case 16:
      case 17:
      case 18:
      case 19:
      case 20:
      case 21:
        LaterValue(tag, depth);
        break;
      default:
        throw Refusal{"EReadError", "Unsupported property value type " + std::to_string(tag)};
    }
  }

  std::string_view in_;
  StreamVerdict& verdict_;
  size_t at_ = 0;
};

}  // namespace

StreamVerdict CheckFormResource(std::string_view data) {
  StreamVerdict verdict;
  if (data.size() < 3 || static_cast<unsigned char>(data[0]) != 0xFF || data[1] != 10 ||
      data[2] != 0) {
    verdict.error_class = "EInvalidImage";
    verdict.error_message = "Invalid stream format";
    verdict.lossless = false;
    return verdict;
  }
  std::string_view header = data.substr(0, kHeaderScan);
  size_t name_end = header.find('\0', 3);
  size_t name_length =
      name_end == std::string_view::npos ? std::min(header.size() - 3, kNameScan) : name_end - 3;
  size_t begin = name_length + 10;
  std::string_view stream = begin < data.size() ? data.substr(begin) : std::string_view();
  try {
    verdict.stream_end = begin + Walker(stream, verdict).Run();
    verdict.stream_begin = begin;
  } catch (const Refusal& refusal) {
    verdict.error_class = refusal.error_class;
    verdict.error_message = refusal.message;
    verdict.lossless = false;
  }
  return verdict;
}

void Fail(const std::string& what) {
  // Straight to descriptor 2: a target may have silenced the C streams.
  std::string line = "fuzz check failed: " + what + "\n";
  if (::write(2, line.data(), line.size()) < 0) {
    // Nothing more can be said; the abort below still records the input.
  }
  std::abort();
}

void SilenceCStreams() {
  FILE* null = std::fopen("/dev/null", "w");
  if (null == nullptr) Fail("cannot open /dev/null");
  stdout = null;
  stderr = null;
}

}  // namespace navro::fuzz
