// Binary form stream to form text (ObjectResourceToText).
//
// The text, every line ending in CR LF, two blanks of indentation per level:
//   object Name: TClass          "object TClass" when the object has no name
//     Prop.Name = value          each property in stream order
//     object Child: TChild ...   each child in stream order
//   end
// A list puts each item, and binary data of 32 bytes or more each group of 32
// bytes, on a continuation line two blanks deeper than the line holding the
// opening bracket; the closing bracket follows the last item directly.
// Strings and sets are never split, however long the line gets. The headers,
// collections and values that only the later versions write are laid out in
// form_text_writer_later.cc.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "formconv/extended_number.h"
#include "formconv/form_format.h"
#include "formconv/form_stream_reader.h"
#include "formconv/form_text.h"
#include "formconv/form_text_writer_later.h"
#include "formconv/resource_file.h"
#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/stream.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace navro {
namespace {

// Output goes to the target in blocks of about this size.
constexpr size_t kFlushSize = 64 * 1024;
// In memory, the size of a large page: the text's room is given large pages
// this far ahead of the text.
constexpr size_t kLargePageAhead = size_t{2} << 20;
// Binary data of this many bytes or more goes on continuation lines, this
// many bytes to a line.
constexpr size_t kBytesPerHexLine = 32;

constexpr std::array<char, 512> MakeHexPairs() {
  std::array<char, 512> pairs{};
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < 256; ++i) {
    pairs[2 * i] = kDigits[i >> 4];
    pairs[2 * i + 1] = kDigits[i & 15];
  }
  return pairs;
}
constexpr std::array<char, 512> kHexPairs = MakeHexPairs();

#if defined(__SSE2__) || defined(_M_X64)
#define NAVRO_HEX_SSE2 1
// Writes the 16 bytes at `bytes` as 32 hexadecimal digits, capitals, at `digits`.
inline void EncodeHex16(const char* bytes, char* digits) {
  __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i nibble = _mm_set1_epi8(0x0F);
  __m128i high = _mm_and_si128(_mm_srli_epi16(in, 4), nibble);
  __m128i low = _mm_and_si128(in, nibble);
  // Digit values in text order, then '0' + value, and 7 more for A to F.
  auto to_text = [](__m128i values) {
    __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(values, _mm_set1_epi8(9)), _mm_set1_epi8(7));
    return _mm_add_epi8(_mm_add_epi8(values, _mm_set1_epi8('0')), letters);
  };
  _mm_storeu_si128(reinterpret_cast<__m128i*>(digits), to_text(_mm_unpacklo_epi8(high, low)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(digits + 16), to_text(_mm_unpackhi_epi8(high, low)));
}
#endif

class FormTextWriter final : private FormTextHost {
 public:
  // Writes to `target` in blocks, through a buffer of its own.
  FormTextWriter(std::string_view form_stream, Stream& target)
      : in_(form_stream), target_(&target), out_(buffer_), later_(in_, out_, *this) {
    out_.reserve(kFlushSize + 4096);
  }
  // Appends to `text`, keeping in `written` how much of it the writer above
  // would have written to its target by now, also when an exception passes.
  FormTextWriter(std::string_view form_stream, std::string& text, size_t& written)
      : in_(form_stream), out_(text), written_(&written), later_(in_, out_, *this) {
    flushed_ = out_.size();
    *written_ = flushed_;
    stream_size_ = form_stream.size();
    AdviseLargePagesAhead();
  }

  void Run() {
    in_.ReadSignature();
    WriteObject(0, 1);
    Flush();
  }

  // Whether the stream held a value or an object flag byte of the later
  // versions; known once Run has returned.
  bool saw_later_content() const { return later_.used(); }

 private:
  void WriteObject(size_t level, int depth);
  void WriteObjectNames() override { WriteNames(); }
  void WriteProperties(size_t indent, int depth) override { WritePropertyLines(indent, depth); }
  // Inlined where they are called: an object's header and properties are the
  // hot path of the conversion, and the overrides that the later records
  // call keep their own copies.
  [[gnu::always_inline]] inline void WriteNames();
  [[gnu::always_inline]] inline void WritePropertyLines(size_t indent, int depth);
  void WriteValue(uint8_t tag, size_t indent, int depth);
  void WriteString(std::string_view text) override;
  void WriteHex(std::string_view bytes);
  void WriteBinary(size_t indent);
  void WriteSet();
  template <typename Int>
  void WriteInteger(Int value) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, result.ptr);
  }

  void Indent(size_t blanks) { out_.append(blanks, ' '); }
  void EndLine() override {
    out_.append("\r\n");
    FlushIfFull();
  }
  void FlushIfFull() {
    if (out_.size() - flushed_ >= kFlushSize) Flush();
  }
  // A block is done: written to the target, or, in memory, counted as what
  // the target would hold.
  void Flush() {
    if (target_ != nullptr) {
      target_->Write(out_.data(), out_.size());
      out_.clear();
    } else {
      flushed_ = out_.size();
      *written_ = flushed_;
      if (out_.size() + kLargePageAhead >= advised_) AdviseLargePagesAhead();
    }
  }
  // In memory: the room of the text is given large pages, which cost far
  // less to fault in, a large page at a time as the text comes near, and
  // only where the text is sure to fill the page by the rate of text to
  // form stream so far, so that the page of the text's end does not hold
  // much memory beyond it.
  void AdviseLargePagesAhead();

  FormStreamReader in_;
  Stream* target_ = nullptr;
  std::string buffer_;
  std::string& out_;
  size_t flushed_ = 0;  // of out_, in memory
  size_t* written_ = nullptr;
  size_t stream_size_ = 0;
  size_t advised_ = 0;  // of out_'s room, how far large pages have been decided on
  LaterFormTextWriter later_;
};

void FormTextWriter::AdviseLargePagesAhead() {
  constexpr size_t kLargePage = kLargePageAhead;
  const uintptr_t base = reinterpret_cast<uintptr_t>(out_.data());
  const size_t room = out_.capacity();
  // The text still to come, at the rate so far (two bytes of text for each
  // byte of form stream before much is written).
  size_t read = stream_size_ - in_.remaining();
  double rate = read < 4096 ? 2.0 : static_cast<double>(out_.size()) / static_cast<double>(read);
  auto expected_end = static_cast<size_t>(static_cast<double>(out_.size()) +
                                          rate * static_cast<double>(in_.remaining()));
  // Decided on a large page at a time, up to two pages ahead of the text.
  size_t horizon = std::min(room, out_.size() + 2 * kLargePage);
  while (advised_ < horizon) {
    size_t page_end = ((base + advised_) / kLargePage + 1) * kLargePage - base;
    if (page_end > room) {
      advised_ = room;
      break;
    }
    if (page_end <= expected_end) {
      os::AdviseLargePagesInside(out_.data() + advised_, page_end - advised_);
    }
    advised_ = page_end;
  }
}

void FormTextWriter::WriteObject(size_t level, int depth) {
  if (depth > kMaxNesting) throw EReadError("Invalid stream format");
  size_t indent = 2 * level;
  Indent(indent);
  // A class name cannot be 240 characters long: a first byte with the four
  // high bits set is the flag byte of the later versions.
  if ((in_.PeekByte() & kFilerFlagMarker) == kFilerFlagMarker) {
    later_.WriteFlaggedHeader();
  } else {
    out_.append("object ");
    WriteNames();
  }
  EndLine();
  WritePropertyLines(indent + 2, depth);
  while (in_.PeekByte() != 0) WriteObject(level + 1, depth + 1);
  in_.ReadByte();
  Indent(indent);
  out_.append("end");
  EndLine();
}

void FormTextWriter::WriteNames() {
  std::string_view class_name = in_.ReadCountedString().substr(0, kMaxNameLength);
  std::string_view object_name = in_.ReadCountedString().substr(0, kMaxNameLength);
  if (!object_name.empty()) {
    out_.append(object_name);
    out_.append(": ");
  }
  out_.append(class_name);
}

// A record that follows is told from the end byte by its first byte, the
// length of its (never empty) name.
void FormTextWriter::WritePropertyLines(size_t indent, int depth) {
  while (uint8_t length = in_.ReadByte()) {
    std::string_view property_name = in_.ReadBytes(length);
    Indent(indent);
    out_.append(property_name);
    out_.append(" = ");
    WriteValue(in_.ReadByte(), indent, depth);
    EndLine();
  }
}

void FormTextWriter::WriteValue(uint8_t tag, size_t indent, int depth) {
  switch (tag) {
    case kTagList:
      if (depth >= kMaxNesting) throw EReadError("Invalid stream format");
      out_.push_back('(');
      while (uint8_t item = in_.ReadByte()) {
        EndLine();
        Indent(indent + 2);
        WriteValue(item, indent + 2, depth + 1);
      }
      out_.push_back(')');
      break;
    case kTagInt8:
      WriteInteger(int{in_.ReadInt8()});
      break;
    case kTagInt16:
      WriteInteger(int{in_.ReadInt16()});
      break;
    case kTagInt32:
      WriteInteger(in_.ReadInt32());
      break;
    case kTagExtended: {
      uint8_t bytes[kExtendedSize];
      in_.CopyBytes(bytes, kExtendedSize);
      out_.append(ExtendedToText(bytes));
      break;
    }
    case kTagString:
      WriteString(in_.ReadCountedString());
      break;
    case kTagIdent:
      out_.append(in_.ReadCountedString());
      break;
    case kTagFalse:
      out_.append("False");
      break;
    case kTagTrue:
      out_.append("True");
      break;
    case kTagBinary:
      WriteBinary(indent);
      break;
    case kTagSet:
      WriteSet();
      break;
    default:
      if (tag >= kTagLongString && tag <= kMaxLaterValueTag) {
        later_.WriteValue(tag, indent, depth);
        break;
      }
      // a tag 0 out of place, or no tag of the format
      throw EReadError(Format("Unsupported property value type %d", {static_cast<long long>(tag)}));
  }
}

// How many characters at the start of `text` go between apostrophes as they
// are: codes 32 to 255 but the apostrophe. Sixteen at a time where the
// vector instructions are there.
size_t QuotableRun(std::string_view text) {
  auto quotable = [](char c) { return static_cast<uint8_t>(c) >= 32 && c != '\''; };
  const char* p = text.data();
  const size_t n = text.size();
  size_t i = 0;
#if defined(NAVRO_HEX_SSE2)
  const __m128i below_blank = _mm_set1_epi8(31);
  const __m128i apostrophe = _mm_set1_epi8('\'');
  for (; n - i >= 16; i += 16) {
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // c <= 31 as unsigned bytes: min(c, 31) == c.
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(c, below_blank), c);
    unsigned stops = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(control, _mm_cmpeq_epi8(c, apostrophe))));
    if (stops != 0) return i + static_cast<size_t>(std::countr_zero(stops));
  }
#endif
  while (i < n && quotable(p[i])) ++i;
  return i;
}

// Runs of printable characters (codes 32 to 255 but the apostrophe) go
// between apostrophes; every other character is written as #code.
void FormTextWriter::WriteString(std::string_view text) {
  if (text.empty()) {
    out_.append("''");
    return;
  }
  size_t i = 0;
  while (i < text.size()) {
    size_t run = QuotableRun(text.substr(i));
    if (run != 0) {
      out_.push_back('\'');
      out_.append(text.substr(i, run));
      out_.push_back('\'');
      i += run;
    } else {
      out_.push_back('#');
      WriteInteger(int{static_cast<uint8_t>(text[i])});
      ++i;
    }
  }
}

void FormTextWriter::WriteHex(std::string_view bytes) {
  size_t start = out_.size();
  out_.resize(start + 2 * bytes.size());
  char* digits = out_.data() + start;
  size_t i = 0;
#if defined(NAVRO_HEX_SSE2)
  for (; bytes.size() - i >= 16; i += 16, digits += 32) EncodeHex16(bytes.data() + i, digits);
#endif
  for (; i < bytes.size(); ++i) {
    const char* pair = &kHexPairs[2 * static_cast<uint8_t>(bytes[i])];
    *digits++ = pair[0];
    *digits++ = pair[1];
  }
}

void FormTextWriter::WriteBinary(size_t indent) {
  std::string_view data = in_.ReadLongBytes();
  out_.push_back('{');
  if (data.size() < kBytesPerHexLine) {
    WriteHex(data);
  } else {
    for (size_t at = 0; at < data.size(); at += kBytesPerHexLine) {
      EndLine();
      Indent(indent + 2);
      WriteHex(data.substr(at, kBytesPerHexLine));
    }
  }
  out_.push_back('}');
}

void FormTextWriter::WriteSet() {
  out_.push_back('[');
  bool first = true;
  while (uint8_t length = in_.ReadByte()) {
    if (!first) out_.append(", ");
    first = false;
    out_.append(in_.ReadBytes(length));
    FlushIfFull();  // a set of many members is one long line
  }
  out_.push_back(']');
}

}  // namespace

void ObjectResourceToText(Stream& source, Stream& target, FormStreamFacts* facts) {
  std::string data = source.ReadToEnd();
  std::string_view form_stream = FormStreamOf(data);
  FormTextWriter writer(form_stream, target);
  writer.Run();
  if (facts != nullptr) {
    facts->later_format = writer.saw_later_content();
    facts->stream_size = form_stream.size();
  }
}

std::string_view FormStreamOf(std::string_view resource) {
  size_t offset = ReadResourceHeader(resource);
  return offset < resource.size() ? resource.substr(offset) : std::string_view();
}

void FormStreamToText(std::string_view form_stream, std::string& text, size_t& written,
                      FormStreamFacts* facts) {
  written = text.size();
  // Room for the usual text, which holds two digits for a byte of binary
  // data and lines of a few bytes for most others. Only what is written is
  // ever touched, so a generous guess costs no memory; a text that outgrows
  // it grows as a string does.
  try {
    text.reserve(text.size() + 3 * form_stream.size() + (size_t{1} << 16));
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  FormTextWriter writer(form_stream, text, written);
  writer.Run();
  // The large page that holds the text's end holds unused room besides.
  os::DiscardUnusedPages(text.data() + text.size() + 1, text.capacity() - text.size());
  if (facts != nullptr) {
    facts->later_format = writer.saw_later_content();
    facts->stream_size = form_stream.size();
  }
}

}  // namespace navro
