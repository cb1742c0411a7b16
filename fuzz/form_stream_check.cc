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

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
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
    if (!IsSymbol(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)))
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

class Walker {
 public:
  Walker(std::string_view stream, StreamVerdict& verdict) : in_(stream), verdict_(verdict) {}

  size_t Run() {
    if (in_.size() < 4) throw Refusal{"EReadError", "Stream read error"};
    if (in_.substr(0, 4) != "TPF0") throw Refusal{"EReadError", "Invalid stream format"};
    at_ = 4;
    Object(1, 0);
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

  // `child` counts the objects of one parent from 1; the root is child 0.
  void Object(int depth, int child) {
    if (depth > kMaxDepth) throw Refusal{"EReadError", "Invalid stream format"};
    std::string_view class_name = Counted();
    std::string_view name = Counted();
    if (depth == 1) verdict_.root_class = std::string(class_name);
    if (depth == 2 && child == 1) verdict_.first_child_named = !name.empty();
    if (!IsSymbol(class_name) || class_name.size() > kMaxName) Lossy();
    if (!name.empty() && (!IsSymbol(name) || name.size() > kMaxName)) Lossy();
    while (size_t length = Byte()) {
      std::string_view property = Bytes(length);
      std::string_view first = property.substr(0, property.find('.'));
      if (!IsDottedSymbol(property) || SameAsciiNoCase(first, "object") ||
          SameAsciiNoCase(first, "inherited") || SameAsciiNoCase(first, "inline") ||
          SameAsciiNoCase(first, "end"))
        Lossy();
      Value(Byte(), depth);
    }
    for (int children = 1;; ++children) {
      Need(1);
      if (in_[at_] == 0) break;
      if (depth == 1) verdict_.root_children = children;
      Object(depth + 1, children);
    }
    ++at_;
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
  if (data.size() < 3 || static_cast<unsigned char>(data[0]) != 0xFF || data[1] != 10 || data[2] != 0) {
    verdict.error_class = "EInvalidImage";
    verdict.error_message = "Invalid stream format";
    verdict.lossless = false;
    return verdict;
  }
  std::string_view header = data.substr(0, kHeaderScan);
  size_t name_end = header.find('\0', 3);
  size_t name_length = name_end == std::string_view::npos ? std::min(header.size() - 3, kNameScan)
                                                          : name_end - 3;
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

}  // namespace navro::fuzz
