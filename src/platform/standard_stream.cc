#include "platform/standard_stream.h"

#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "platform/handle_io.h"

namespace navro {

StandardStream::StandardStream(int handle) : handle_(handle) { os::SetBinaryMode(handle_); }

size_t StandardStream::Read(void* buffer, size_t count) {
  size_t done = ReadFromHandle(handle_, buffer, count);
  position_ += static_cast<int64_t>(done);
  return done;
}

void StandardStream::Write(const void* buffer, size_t count) {
  WriteToHandle(handle_, buffer, count);
}

int64_t StandardStream::RemainingSize() const {
  // An input redirected from a file may not stand at the file's start; only
  // the size is known, so the hint counts from what this stream has read.
  int64_t size = os::FileSize(handle_);
  if (size < 0) return -1;
  return size > position_ ? size - position_ : 0;
}

bool StandardStream::IsTerminal() const { return os::IsTerminal(handle_); }

}  // namespace navro
