// Form text to binary form stream (ObjectTextToResource). The grammar, with
// keywords in any letter case:
//   object   := "object" [name ":"] class property* object* "end"
//   property := symbol ("." symbol)* "=" value
//   value    := symbol ("." symbol)* | string | integer | float
//             | "[" [symbol ("," symbol)*] "]" | "(" value* ")" | "{" hex-pair* "}"
// The text is read a block at a time; the form stream is built whole in
// memory: its length goes into the resource header in front of it. Byte layout: doc/binary_form.md.
#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/case_folding.h"
#include "formconv/extended_number.h"
#include "formconv/form_format.h"
#include "formconv/form_text.h"
#include "formconv/form_text_tokenizer.h"
#include "formconv/resource_file.h"
#include "formconv/resource_file_32.h"
#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/stream.h"

namespace navro {
namespace {

// Reads `text` as a signed 32-bit integer: decimal, or "$" and up to eight
// hexadecimal digits taken as the two's-complement pattern.
bool ParseInteger(std::string_view text, int32_t& value) {
  if (text.front() == '$') {
    std::string_view digits = text.substr(1);
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t pattern = 0;
    for (char c : digits) {
      int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      pattern = pattern << 4 | static_cast<uint32_t>(digit);
    }
    value = static_cast<int32_t>(pattern);
    return true;
  }
  bool negative = text.front() == '-';
  std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty()) return false;
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  int64_t magnitude = 0;
  for (char c : digits) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) return false;
  }
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// Appends `piece` to `text` as far as a counted string has room.
void AppendCapped(std::string& text, std::string_view piece) {
  if (text.size() < kMaxCountedLength)
    text.append(piece.substr(0, kMaxCountedLength - text.size()));
}

class FormTextReader {
 public:
  FormTextReader(FormTextTokenizer& tokens, std::string& out) : tokens_(tokens), out_(out) {}

  void Run() {
    out_.append(kFormSignature);
    tokens_.Next();
    ReadObject(1);
  }

 private:
  const Token& token() const { return tokens_.token(); }
  bool AtKeyword(std::string_view keyword) const {
    return token().kind == TokenKind::kSymbol && SameTextAscii(token().text, keyword);
  }
  // The current token's text, which must be a symbol.
  std::string_view ExpectSymbol() const {
    if (token().kind != TokenKind::kSymbol) tokens_.Fail("Identifier expected");
    return token().text;
  }
  // Symbols joined by full stops, cut to 255 characters, into `text`; leaves
  // the token after the last symbol current.
  void ReadDottedName(std::string& text) {
    text.assign(ExpectSymbol());
    while (tokens_.Next().Is('.')) {
      tokens_.Next();
      AppendCapped(text, ".");
      AppendCapped(text, ExpectSymbol());
    }
  }

  void ReadObject(int depth);
  void ReadProperty(int depth);
  void ReadValue(int depth);
  void ReadSet();

  void WriteByte(uint8_t byte) { out_.push_back(static_cast<char>(byte)); }
  void WriteCounted(std::string_view text) {
    WriteByte(static_cast<uint8_t>(text.size()));
    out_.append(text);
  }
  void WriteLittleEndian(uint32_t value, int size) {
    for (int i = 0; i < size; ++i) WriteByte(static_cast<uint8_t>(value >> (8 * i)));
  }
  void WriteInteger(int32_t value);

  FormTextTokenizer& tokens_;
  std::string& out_;
  std::string name_;  // reused for every dotted name
  // The object's names, copied: the tokens that follow may replace the text
  // they were cut from.
  std::string class_name_;
  std::string object_name_;
};

void FormTextReader::ReadObject(int depth) {
  if (!AtKeyword("object")) tokens_.Fail(Format("%s expected", {"OBJECT"}));
  if (depth > kMaxNesting) tokens_.Fail("Nesting too deep");
  tokens_.Next();
  class_name_.assign(ExpectSymbol().substr(0, kMaxNameLength));
  object_name_.clear();
  if (tokens_.Next().Is(':')) {
    tokens_.Next();
    object_name_.swap(class_name_);
    class_name_.assign(ExpectSymbol().substr(0, kMaxNameLength));
    tokens_.Next();
  }
  WriteCounted(class_name_);
  WriteCounted(object_name_);
  while (!AtKeyword("end") && !AtKeyword("object")) ReadProperty(depth);
  WriteByte(0);
  while (!AtKeyword("end")) ReadObject(depth + 1);
  WriteByte(0);
  // Nothing behind the root object's end is looked at.
  if (depth > 1) tokens_.Next();
}

void FormTextReader::ReadProperty(int depth) {
  ReadDottedName(name_);
  WriteCounted(name_);
  if (!token().Is('=')) tokens_.Fail(Format("''%s'' expected", {"="}));
  tokens_.Next();
  ReadValue(depth);
}

void FormTextReader::ReadValue(int depth) {
  const Token& value = token();
  switch (value.kind) {
    case TokenKind::kSymbol:
      // Only the whole joined name counts as True or False, spelled exactly.
      ReadDottedName(name_);
      if (name_ == "False") {
        WriteByte(kTagFalse);
      } else if (name_ == "True") {
        WriteByte(kTagTrue);
      } else {
        WriteByte(kTagIdent);
        WriteCounted(name_);
      }
      return;  // ReadDottedName stands on the next token already
    case TokenKind::kString:
      WriteByte(kTagString);
      WriteCounted(value.text);
      break;
    case TokenKind::kInteger: {
      int32_t number;
      if (!ParseInteger(value.text, number)) {
        throw EConvertError(Format("'%s' is not a valid integer value", {value.text}));
      }
      WriteInteger(number);
      break;
    }
    case TokenKind::kFloat: {
      uint8_t bytes[kExtendedSize];
      if (!TextToExtended(value.text, bytes)) {
        throw EConvertError(Format("'%s' is not a valid floating point value", {value.text}));
      }
      WriteByte(kTagExtended);
      out_.append(reinterpret_cast<const char*>(bytes), kExtendedSize);
      break;
    }
    case TokenKind::kChar:
      if (value.Is('[')) {
        ReadSet();
      } else if (value.Is('(')) {
        if (depth >= kMaxNesting) tokens_.Fail("Nesting too deep");
        WriteByte(kTagList);
        tokens_.Next();
        while (!token().Is(')')) ReadValue(depth + 1);
        WriteByte(kTagNull);
      } else if (value.Is('{')) {
        WriteByte(kTagBinary);
        // The length comes before the bytes: reserve its place and fill it in.
        size_t length_at = out_.size();
        WriteLittleEndian(0, 4);
        tokens_.ReadBinary(out_);
        uint32_t length = static_cast<uint32_t>(out_.size() - length_at - 4);
        for (int i = 0; i < 4; ++i) out_[length_at + i] = static_cast<char>(length >> (8 * i));
      } else {
        tokens_.Fail("Invalid property value");
      }
      break;
    case TokenKind::kEnd:
      tokens_.Fail("Invalid property value");
  }
  tokens_.Next();
}

void FormTextReader::ReadSet() {
  WriteByte(kTagSet);
  if (!tokens_.Next().Is(']')) {
    for (;;) {
      WriteCounted(ExpectSymbol());
      if (tokens_.Next().Is(']')) break;
      if (!token().Is(',')) tokens_.Fail(Format("''%s'' expected", {","}));
      tokens_.Next();
    }
  }
  WriteCounted("");
}

// The narrowest of the three integer tags that holds the value.
void FormTextReader::WriteInteger(int32_t value) {
  if (value >= -128 && value <= 127) {
    WriteByte(kTagInt8);
    WriteLittleEndian(static_cast<uint32_t>(value), 1);
  } else if (value >= -32768 && value <= 32767) {
    WriteByte(kTagInt16);
    WriteLittleEndian(static_cast<uint32_t>(value), 2);
  } else {
    WriteByte(kTagInt32);
    WriteLittleEndian(static_cast<uint32_t>(value), 4);
  }
}

}  // namespace

void ObjectTextToResource(Stream& source, Stream& target, ResourceFormat format) {
  // Two hexadecimal digits make one byte of binary data, which is most of a
  // large form: half the text is about the size of the form stream.
  constexpr int64_t kMaxReserve = int64_t{1} << 30;
  int64_t text_size = source.RemainingSize();
  FormTextTokenizer tokens(source);
  std::string form_stream;
  try {
    form_stream.reserve(
        static_cast<size_t>(std::clamp<int64_t>(text_size / 2 + 64, 64, kMaxReserve)));
    os::AdviseLargePages(form_stream.data(), form_stream.capacity());
    try {
      FormTextReader(tokens, form_stream).Run();
    } catch (...) {
      // The whole text is read whatever happens, so that a failing read wins
      // over a fault in the text, wherever in the stream it lies.
      tokens.ReadRest();
      throw;
    }
    tokens.ReadRest();
  } catch (const std::bad_alloc&) {
    throw EStreamError("Out of memory while expanding memory stream");
  } catch (const std::length_error&) {
    throw EStreamError("Out of memory while expanding memory stream");
  }
  if (format == ResourceFormat::k32Bit) {
    WriteResource32(target, form_stream);
  } else {
    WriteResource(target, form_stream);
  }
}

}  // namespace navro
