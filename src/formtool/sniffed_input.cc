#include "formtool/sniffed_input.h"

#include <algorithm>
#include <cstring>

#include "formconv/form_file_kind.h"
#include "platform/exceptions.h"

namespace navro {

namespace {

constexpr size_t kBlockSize = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// More than the longest first word that makes a file text (inherited) and a
// character after it.
constexpr size_t kWordLookahead = 16;

// True when `head` decides nothing yet: no character but blanks (codes 1
// to 32) after an optional byte order mark, or too few after the first other
// one to hold the first word.
bool NeedsMore(std::string_view head) {
  size_t i = head.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (i < head.size() && static_cast<unsigned char>(head[i]) >= 1 &&
         static_cast<unsigned char>(head[i]) <= ' ') {
    ++i;
  }
  return head.size() - i < kWordLookahead;
}

}  // namespace

SniffedInput::SniffedInput(Stream& source) : source_(source) {
  for (;;) {
    size_t old_size = head_.size();
    head_.resize(old_size + kBlockSize);
    size_t got = source_.Read(head_.data() + old_size, kBlockSize);
    head_.resize(old_size + got);
    if (got < kBlockSize || !NeedsMore(head_)) break;
  }
  is_text_ = IsFormText(head_);
}

size_t SniffedInput::Read(void* buffer, size_t count) {
  size_t from_head = std::min(count, head_.size() - head_position_);
  std::memcpy(buffer, head_.data() + head_position_, from_head);
  head_position_ += from_head;
  if (from_head == count) return count;
  return from_head + source_.Read(static_cast<char*>(buffer) + from_head, count - from_head);
}

void SniffedInput::Write(const void*, size_t) { throw EWriteError("Stream write error"); }

int64_t SniffedInput::RemainingSize() const {
  int64_t rest = source_.RemainingSize();
  return rest < 0 ? -1 : rest + static_cast<int64_t>(head_.size() - head_position_);
}

}  // namespace navro
