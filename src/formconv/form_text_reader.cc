// Form text to binary form stream (ObjectTextToResource). The grammar, with
// the keywords object, inherited, inline, item and end in any letter case:
//   object   := ("object" | "inherited" | "inline") [name ":"] class ["[" integer "]"]
//               property* object* "end"
//   property := symbol ("." symbol)* "=" value
//   value    := symbol ("." symbol)* | string ("+" string)* | integer | float
//             | "[" [symbol ("," symbol)*] "]" | "(" value* ")" | "{" hex-pair* "}"
//             | "<" item* ">"
//   item     := "item" ["[" integer "]"] property* "end"
// inherited and inline set the object's flags 1 and 4, and "[n]" after the
// class its child position (flag 2); the flag byte goes before the class name
// only when a flag is set. "nil", spelled so, is the empty reference.
// By Delphi 1's rules (FormTextRules) only the keywords object and end, and
// neither "[n]", "<" nor "+", belong to the grammar.
// The text is read a block at a time; the form stream is built whole in
// memory: its length goes into the resource header in front of it. Byte layout: doc/binary_form.md.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/case_folding.h"
#include "formconv/extended_number.h"
#include "formconv/form_format.h"
#include "formconv/form_text.h"
#include "formconv/form_text_numbers.h"
#include "formconv/form_text_tokenizer.h"
#include "formconv/resource_file.h"
#include "formconv/resource_file_32.h"
#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/stream.h"

namespace navro {
namespace {

// Appends `piece` to `text` as far as a counted string has room.
void AppendCapped(std::string& text, std::string_view piece) {
  if (text.size() < kMaxCountedLength)
    text.append(piece.substr(0, kMaxCountedLength - text.size()));
}

class FormTextReader {
 public:
  // `root_properties_end`, when given, receives where in `out` the root's
  // properties end, behind the 0 that ends them.
  FormTextReader(FormTextTokenizer& tokens, std::string& out, FormTextRules rules,
                 size_t* root_properties_end = nullptr)
      : tokens_(tokens),
        out_(out),
        later_(rules == FormTextRules::kLater),
        root_properties_end_(root_properties_end) {}

  void Run() {
    out_.append(kFormSignature);
    tokens_.Next();
    ReadObject(1);
  }

 private:
  const Token& token() const { return tokens_.token(); }
  // The length is compared first, here, so that the common property name
  // costs no call for each of the keywords it is tested against.
  bool AtKeyword(std::string_view keyword) const {
    return token().kind == TokenKind::kSymbol && token().text.size() == keyword.size() &&
           SameTextAscii(token().text, keyword);
  }
  // The flags the keyword that begins an object sets, or -1 when the current
  // token is none of the three.
  int ObjectKeywordFlags() const {
    if (AtKeyword("object")) return 0;
    if (!later_) return -1;
    if (AtKeyword("inherited")) return kFlagInherited;
    if (AtKeyword("inline")) return kFlagInline;
    return -1;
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
  void ReadString();
  void ReadNumber(const Token& number);
  void ReadSet();
  void ReadCollection(int depth);
  // "[" integer "]", from the "[" on; leaves the token after "]" current.
  int64_t ReadIndex();

  void WriteByte(uint8_t byte) { out_.push_back(static_cast<char>(byte)); }
  void WriteCounted(std::string_view text) {
    WriteByte(static_cast<uint8_t>(text.size()));
    out_.append(text);
  }
  void WriteLittleEndian(uint64_t value, int size) {
    for (int i = 0; i < size; ++i) WriteByte(static_cast<uint8_t>(value >> (8 * i)));
  }
  void WriteInteger(int64_t value);

  FormTextTokenizer& tokens_;
  std::string& out_;
  const bool later_;  // the later versions' rules, not Delphi 1's alone
  size_t* root_properties_end_;
  std::string name_;  // reused for every dotted name
  // The object's names, copied: the tokens that follow may replace the text
  // they were cut from.
  std::string class_name_;
  std::string object_name_;
};

void FormTextReader::ReadObject(int depth) {
  int flags = ObjectKeywordFlags();
  if (flags < 0) tokens_.Fail(Format("%s expected", {"OBJECT"}));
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
  if (later_ && token().Is('[')) {
    int64_t position = ReadIndex();
    WriteByte(kFilerFlagMarker | kFlagChildPosition | static_cast<uint8_t>(flags));
    WriteInteger(position);
  } else if (flags != 0) {
    WriteByte(kFilerFlagMarker | static_cast<uint8_t>(flags));
  }
  WriteCounted(class_name_);
  WriteCounted(object_name_);
  while (!AtKeyword("end") && ObjectKeywordFlags() < 0) ReadProperty(depth);
  WriteByte(0);
  if (depth == 1 && root_properties_end_ != nullptr) *root_properties_end_ = out_.size();
  while (!AtKeyword("end")) ReadObject(depth + 1);
  WriteByte(0);
  // Nothing behind the root object's end is looked at.
  if (depth > 1) tokens_.Next();
}

int64_t FormTextReader::ReadIndex() {
  const Token& number = tokens_.Next();
  if (number.kind != TokenKind::kInteger) tokens_.Fail("Integer expected");
  int64_t index;
  if (!ParseInteger(number.text, index)) {
    throw EConvertError(Format("'%s' is not a valid integer value", {number.text}));
  }
  if (!tokens_.Next().Is(']')) tokens_.Fail(Format("''%s'' expected", {"]"}));
  tokens_.Next();
  return index;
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
      // Only the whole joined name counts as True, False or nil, spelled
      // exactly.
      ReadDottedName(name_);
      if (name_ == "False") {
        WriteByte(kTagFalse);
      } else if (name_ == "True") {
        WriteByte(kTagTrue);
      } else if (later_ && name_ == "nil") {
        WriteByte(kTagNil);
      } else {
        WriteByte(kTagIdent);
        WriteCounted(name_);
      }
      return;  // ReadDottedName stands on the next token already
    case TokenKind::kString:
      ReadString();
      return;  // so does ReadString
    case TokenKind::kInteger: {
      int64_t number;
      if (!ParseInteger(value.text, number) ||
          (!later_ && (number < INT32_MIN || number > INT32_MAX))) {
        throw EConvertError(Format("'%s' is not a valid integer value", {value.text}));
      }
      WriteInteger(number);
      break;
    }
    case TokenKind::kFloat:
      ReadNumber(value);
      break;
    case TokenKind::kChar:
      if (value.Is('[')) {
        ReadSet();
      } else if (value.Is('(')) {
        if (depth >= kMaxNesting) tokens_.Fail("Nesting too deep");
        WriteByte(kTagList);
        tokens_.Next();
        while (!token().Is(')')) ReadValue(depth + 1);
        WriteByte(kTagNull);
      } else if (later_ && value.Is('<')) {
        ReadCollection(depth);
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

// Strings joined by "+", on one line or over several: the pieces make one
// value, whose content decides its tag.
void FormTextReader::ReadString() {
  const TextStringValue& value = tokens_.string_value();
  while (tokens_.Next().Is('+') && later_) {
    if (tokens_.Next(/*join_string=*/true).kind != TokenKind::kString) {
      tokens_.Fail("String expected");
    }
  }
  value.WriteTo(out_);
}

void FormTextReader::ReadNumber(const Token& number) {
  std::string_view text = number.text;
  // A token cut to 255 characters has lost its type letter: it is read as
  // the plain number its first 255 characters make.
  char type = number.suffix != 0 && (text.back() | 0x20) == number.suffix ? number.suffix : 0;
  if (type != 0) text.remove_suffix(1);
  bool valid;
  switch (type) {
    case 's': {
      float single;
      valid = TextToSingle(text, single);
      WriteByte(kTagSingle);
      WriteLittleEndian(std::bit_cast<uint32_t>(single), 4);
      break;
    }
    case 'c': {
      int64_t currency;
      valid = TextToCurrency(text, currency);
      WriteByte(kTagCurrency);
      WriteLittleEndian(static_cast<uint64_t>(currency), 8);
      break;
    }
    case 'd': {
      double date;
      valid = TextToDouble(text, date);
      WriteByte(kTagDate);
      WriteLittleEndian(std::bit_cast<uint64_t>(date), 8);
      break;
    }
    default: {
      uint8_t bytes[kExtendedSize];
      valid = TextToExtended(text, bytes);
      WriteByte(kTagExtended);
      out_.append(reinterpret_cast<const char*>(bytes), kExtendedSize);
    }
  }
  if (!valid) {
    throw EConvertError(Format("'%s' is not a valid floating point value", {number.text}));
  }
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

// A collection: "<", items, ">". The collection counts as one level of
// nesting and each item as one more.
void FormTextReader::ReadCollection(int depth) {
  if (depth >= kMaxNesting) tokens_.Fail("Nesting too deep");
  WriteByte(kTagCollection);
  tokens_.Next();
  while (!token().Is('>')) {
    if (!AtKeyword("item")) tokens_.Fail(Format("%s expected", {"ITEM"}));
    if (depth + 1 >= kMaxNesting) tokens_.Fail("Nesting too deep");
    // An item's order index stands before the list of its properties.
    if (tokens_.Next().Is('[')) WriteInteger(ReadIndex());
    WriteByte(kTagList);
    while (!AtKeyword("end")) ReadProperty(depth + 2);
    WriteByte(kTagNull);
    tokens_.Next();
  }
  WriteByte(kTagNull);
}

// The narrowest of the integer tags that holds the value.
void FormTextReader::WriteInteger(int64_t value) {
  if (value >= -128 && value <= 127) {
    WriteByte(kTagInt8);
    WriteLittleEndian(static_cast<uint64_t>(value), 1);
  } else if (value >= -32768 && value <= 32767) {
    WriteByte(kTagInt16);
    WriteLittleEndian(static_cast<uint64_t>(value), 2);
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    WriteByte(kTagInt32);
    WriteLittleEndian(static_cast<uint64_t>(value), 4);
  } else {
    WriteByte(kTagInt64);
    WriteLittleEndian(static_cast<uint64_t>(value), 8);
  }
}

}  // namespace

namespace {

// Reads the whole text of `tokens` into a form stream, built in `form_stream`
// with room set aside for about `expected_size` bytes.
void TokensToStream(FormTextTokenizer& tokens, int64_t expected_size, FormTextRules rules,
                    std::string& form_stream, size_t* root_properties_end = nullptr) {
  constexpr int64_t kMaxReserve = int64_t{1} << 30;
  form_stream.clear();
  try {
    form_stream.reserve(static_cast<size_t>(std::clamp<int64_t>(expected_size, 64, kMaxReserve)));
    os::AdviseLargePages(form_stream.data(), form_stream.capacity());
    try {
      FormTextReader(tokens, form_stream, rules, root_properties_end).Run();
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
}

// TokensToStream, and the stream's resource written to `target`.
void TokensToResource(FormTextTokenizer& tokens, int64_t expected_size, Stream& target,
                      ResourceFormat format, FormTextRules rules, std::string& form_stream) {
  TokensToStream(tokens, expected_size, rules, form_stream);
  if (format == ResourceFormat::k32Bit) {
    WriteResource32(target, form_stream);
  } else {
    WriteResource(target, form_stream);
  }
}

}  // namespace

void ObjectTextToResource(Stream& source, Stream& target, ResourceFormat format,
                          FormTextRules rules) {
  // Two hexadecimal digits make one byte of binary data, which is most of a
  // large form: half the text is about the size of the form stream.
  int64_t text_size = source.RemainingSize();
  FormTextTokenizer tokens(source, FormTextTokenizer::kDefaultBlockSize, rules);
  std::string form_stream;
  TokensToResource(tokens, text_size / 2 + 64, target, format, rules, form_stream);
}

void ObjectTextToResource(std::string_view text, Stream& target, ResourceFormat format,
                          FormTextRules rules, size_t expected_stream_size, std::string* buffer) {
  FormTextTokenizer tokens(text, rules);
  int64_t expected = expected_stream_size != 0 ? static_cast<int64_t>(expected_stream_size)
                                               : static_cast<int64_t>(text.size() / 2 + 64);
  std::string form_stream;
  if (buffer != nullptr) form_stream.swap(*buffer);
  TokensToResource(tokens, expected, target, format, rules, form_stream);
}

std::string FormTextToStream(std::string_view text, FormTextRules rules,
                             size_t* root_properties_end) {
  FormTextTokenizer tokens(text, rules);
  std::string form_stream;
  TokensToStream(tokens, static_cast<int64_t>(text.size() / 2 + 64), rules, form_stream,
                 root_properties_end);
  return form_stream;
}

}  // namespace navro
