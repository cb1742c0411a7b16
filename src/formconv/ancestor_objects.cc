/*
 * Lists the objects that an ancestor's resource holds and those that a form's text inherits, and
 * compares such lists. ResourceObjectNames cuts the form stream out of a 16-bit or 32-bit resource
 * file and lets ObjectNameReader walk it recursively, while FindInheritedObjects works on lines of
 * form text. FirstNotHeld takes two lists of names and gives the first one missing from the
 * second. The binary walk stays in step only if each value is consumed to its last byte.
 */
#include "formconv/ancestor_objects.h"

#include <set>

#include "common/case_folding.h"
#include "common/line_list.h"
#include "formconv/form_format.h"
#include "formconv/form_stream_reader.h"
#include "formconv/resource_file.h"
#include "formconv/resource_file_32.h"
#include "platform/exceptions.h"

namespace navro {

namespace {

// Walks a form stream for its objects' names, passing over every value.
class ObjectNameReader {
 public:
  explicit ObjectNameReader(std::string_view stream) : in_(stream) {}

  std::vector<std::string> Read() {
    in_.ReadSignature();
    ReadObject(1);
    return std::move(names_);
  }

 private:
  // Bounds the recursion through objects, lists and collections, so that a stream nested too
  // deeply ends in EReadError and not in an exhausted stack.
  void CheckDepth(int depth) {
    if (depth > kMaxNesting) throw EReadError("Invalid stream format");
  }

  void ReadObject(int depth) {
    CheckDepth(depth);
    // The flags byte is optional. Without it the class name's length stands here, so the byte is
    // only peeked at until the marker bits are found.
    if ((in_.PeekByte() & kFilerFlagMarker) == kFilerFlagMarker) {
      uint8_t flags = in_.ReadByte();
      if ((flags & kFlagChildPosition) != 0) SkipValue(in_.ReadByte(), depth);
    }
    in_.ReadCountedString();  // the class
    std::string_view name = in_.ReadCountedString();
    if (!name.empty()) names_.emplace_back(name.substr(0, kMaxNameLength));
    SkipProperties(depth);
    while (in_.PeekByte() != 0) ReadObject(depth + 1);
    // Takes the zero that closes the list of children. An object without properties or children
    // ends in two zeros, the first of them taken by SkipProperties.
    in_.ReadByte();
  }

  void SkipProperties(int depth) {
    while (in_.PeekByte() != 0) {
      in_.ReadCountedString();
      SkipValue(in_.ReadByte(), depth);
    }
    in_.ReadByte();
  }

  // The caller has already read the tag; this consumes just the value behind it.
  void SkipValue(uint8_t tag, int depth) {
    switch (tag) {
      case kTagList:
        CheckDepth(depth + 1);
        while (in_.PeekByte() != 0) SkipValue(in_.ReadByte(), depth + 1);
        in_.ReadByte();
        return;
      case kTagInt8:
        in_.ReadBytes(1);
        return;
      case kTagInt16:
        in_.ReadBytes(2);
        return;
      case kTagInt32:
      case kTagSingle:
        in_.ReadBytes(4);
        return;
      case kTagExtended:
        in_.ReadBytes(kExtendedSize);
        return;
      case kTagString:
      case kTagIdent:
        in_.ReadCountedString();
        return;
      case kTagFalse:
      case kTagTrue:
      case kTagNil:
        return;
      case kTagBinary:
      case kTagLongString:
      case kTagUtf8String:
        in_.ReadLongBytes();
        return;
      case kTagSet:
        while (!in_.ReadCountedString().empty()) {
        }
        return;
      case kTagCollection:
        CheckDepth(depth + 1);
        while (in_.PeekByte() != 0) {
          CheckDepth(depth + 2);
          uint8_t item = in_.ReadByte();
          // An item may carry an index before its list tag: index 3 stored as kTagInt8 is that
          // tag, the byte 3 and then kTagList. An item without an index starts with kTagList at
          // once.
          if (item != kTagList) {
            if (item != kTagInt8 && item != kTagInt16 && item != kTagInt32 && item != kTagInt64)
              throw EReadError("Invalid stream format");
            SkipValue(item, depth + 2);
            if (in_.ReadByte() != kTagList) throw EReadError("Invalid stream format");
          }
          SkipProperties(depth + 2);
        }
        in_.ReadByte();
        return;
      case kTagCurrency:
      case kTagDate:
      case kTagInt64:
      case kTagDouble:
        in_.ReadBytes(8);
        return;
      case kTagWideString:
        in_.ReadWideBytes();
        return;
      default:
        // The length of a value with an unknown tag cannot be told, so the next property could not
        // be found.
        throw EReadError("Unsupported property value type " + std::to_string(tag));
    }
  }

  FormStreamReader in_;
  std::vector<std::string> names_;
};

// The keyword that opens an object's header line in form text, or an empty
// view; `indent` receives the blanks in front of it.
std::string_view HeaderKeyword(std::string_view line, size_t* indent) {
  size_t at = line.find_first_not_of(' ');
  if (at == std::string_view::npos) return {};
  *indent = at;
  std::string_view rest = line.substr(at);
  for (std::string_view keyword : {"object", "inherited", "inline"}) {
    if (rest.size() > keyword.size() && rest.substr(0, keyword.size()) == keyword &&
        rest[keyword.size()] == ' ') {
      return keyword;
    }
  }
  return {};
}

// The object's name in a header line: after the keyword, up to the colon;
// empty for an unnamed object.
std::string_view HeaderName(std::string_view line, size_t indent, std::string_view keyword) {
  // For "  inherited OKBtn: TButton" the indent of 2, the keyword's 9 characters and one blank are
  // dropped, and the cut at the colon leaves OKBtn.
  std::string_view rest = line.substr(indent + keyword.size() + 1);
  size_t colon = rest.find(':');
  return colon == std::string_view::npos ? std::string_view() : rest.substr(0, colon);
}

}  // namespace

std::vector<std::string> ResourceObjectNames(std::string_view file) {
  std::string_view stream;
  if (IsResourceFile32(file)) {
    stream = FormStreamOfResource32(file);
  } else {
    size_t offset = ReadResourceHeader(file);
    // An offset behind the end would make substr throw std::out_of_range, which is not the read
    // error the header promises.
    if (offset > file.size()) throw EReadError("Stream read error");
    stream = file.substr(offset);
  }
  return ObjectNameReader(stream).Read();
}

InheritedObjects FindInheritedObjects(const LineList& lines) {
  InheritedObjects found;
  if (lines.Count() == 0) return found;
  size_t indent = 0;
  found.root = HeaderKeyword(lines.Get(0), &indent) == "inherited";
  // Property lines of the writer's layout never begin with one of the
  // keywords and a blank: a value's continuation lines are quoted strings,
  // hexadecimal digits, list items or collection items.
  size_t frame_indent = std::string_view::npos;  // of the frame being passed over
  for (int i = 1, n = lines.Count(); i < n; ++i) {
    std::string_view line = lines.Get(i);
    if (frame_indent != std::string_view::npos) {
      // Only an end line at the frame's own indentation closes it: for a frame at 2 blanks that is
      // "  end" with 5 characters, while an inner object's "    end" has 7. The length test comes
      // first and keeps substr within the line.
      if (line.size() == frame_indent + 3 && line.substr(frame_indent) == "end" &&
          line.find_first_not_of(' ') == frame_indent) {
        frame_indent = std::string_view::npos;
      }
      continue;
    }
    std::string_view keyword = HeaderKeyword(line, &indent);
    if (keyword == "inline") frame_indent = indent;
    if (keyword == "inherited") found.names.emplace_back(HeaderName(line, indent, keyword));
  }
  return found;
}

std::string FirstNotHeld(const std::vector<std::string>& wanted,
                         const std::vector<std::string>& held) {
  std::set<std::string> upper;
  for (const std::string& name : held) upper.insert(UpperCase(name));
  for (const std::string& name : wanted) {
    if (upper.count(UpperCase(name)) == 0) return name;
  }
  return {};
}

}  // namespace navro
