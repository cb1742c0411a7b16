/*
 * Turns form files of either kind into their resource, and stops the run on a binary one damaged
 * in transfer. FormFileResourceStream takes one byte from the file to choose the path: a binary
 * file is read on lazily through PrefixedStream, which gives that byte back first, while other
 * content is read whole and, if text, converted in memory. RefuseConvertedFormFile opens the file
 * by name on its own and shares no state with the conversion.
 */
#include "formconv/form_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/show_msg.h"
#include "formconv/form_file_kind.h"
#include "formconv/form_format.h"
#include "formconv/form_text.h"
#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/format.h"
#include "platform/memory_stream.h"
#include "platform/message_box.h"

namespace navro {
namespace {

constexpr char kConvertedLineEndsMessage[] =
    "Form file %s is damaged: its line ends were converted (CR LF for LF), as a text transfer "
    "does to a binary file; check it out again as binary.";

// Reads the bytes already taken from `rest`, then `rest` on from where it
// stands. For reading only.
class PrefixedStream : public Stream {
 public:
  PrefixedStream(std::string prefix, std::unique_ptr<Stream> rest)
      : prefix_(std::move(prefix)), rest_(std::move(rest)) {}

  size_t Read(void* buffer, size_t count) override {
    // One call can span both sources: with a 1-byte prefix and a count of 4, one byte comes from
    // the prefix and three from `rest_`. Once the prefix is used up, `taken` starts at 0.
    size_t taken = std::min(count, prefix_.size() - prefix_read_);
    std::memcpy(buffer, prefix_.data() + prefix_read_, taken);
    prefix_read_ += taken;
    if (taken < count) taken += rest_->Read(static_cast<char*>(buffer) + taken, count - taken);
    return taken;
  }
  void Write(const void*, size_t) override { throw EWriteError("Stream write error"); }
  int64_t RemainingSize() const override {
    int64_t rest = rest_->RemainingSize();
    // A negative size is passed on as -1, since adding the prefix bytes could make it look like a
    // real count.
    return rest < 0 ? -1 : rest + static_cast<int64_t>(prefix_.size() - prefix_read_);
  }

 private:
  std::string prefix_;
  size_t prefix_read_ = 0;
  std::unique_ptr<Stream> rest_;
};

}  // namespace

std::string FormFileResource(std::string content) {
  if (!IsFormText(content)) return content;
  MemoryStream text(std::move(content)), resource;
  ObjectTextToResource(text, resource);
  return resource.Bytes();
}

std::unique_ptr<Stream> FormFileResourceStream(std::unique_ptr<Stream> file, bool always_text,
                                               bool* was_text) {
  if (was_text != nullptr) *was_text = false;
  std::string first(1, '\0');
  // An empty file leaves `first` empty, so the test below must check that before it looks at
  // first[0].
  first.resize(file->Read(first.data(), 1));
  if (!always_text && !first.empty() && static_cast<uint8_t>(first[0]) == kResourceTypeByNumber) {
    return std::make_unique<PrefixedStream>(std::move(first), std::move(file));
  }
  std::string content = first + file->ReadToEnd();
  // Settled before `content` is moved from below.
  if (was_text != nullptr) *was_text = always_text || IsFormText(content);
  // FormFileResource would return such content unchanged, so the text reader is called directly to
  // raise its error.
  if (always_text && !IsFormText(content)) {
    MemoryStream text(std::move(content)), resource;
    ObjectTextToResource(text, resource);
    return std::make_unique<MemoryStream>(resource.Bytes());
  }
  return std::make_unique<MemoryStream>(FormFileResource(std::move(content)));
}

std::string ConvertedLineEndsMessage(std::string_view name) {
  return Format(kConvertedLineEndsMessage, {name});
}

void RefuseConvertedFormFile(const std::string& name) {
  std::string head(4, '\0');
  try {
    FileStream file(name, FileStream::kOpenRead);
    // A file shorter than four bytes shrinks `head`, which then cannot match.
    head.resize(file.Read(head.data(), head.size()));
  } catch (const EFOpenError&) {
    return;
  }
  if (HasConvertedLineEnds(head)) ReportAndAbort(ConvertedLineEndsMessage(name), kMbIconError);
}

}  // namespace navro
