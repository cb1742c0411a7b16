#include "platform/standard_stream.h"

#include "platform/exceptions.h"
#include "platform/file_system.h"

namespace navro {

StandardStream::StandardStream(int handle) : handle_(handle) { os::SetBinaryMode(handle_); }

size_t StandardStream::Read(void* buffer, size_t count) {
  char* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    int64_t got = os::ReadSome(handle_, out + done, count - done);
    if (got < 0) throw EReadError("Stream read error");
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  position_ += static_cast<int64_t>(done);
  return done;
}

void StandardStream::Write(const void* buffer, size_t count) {
  const char* in = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    int64_t put = os::WriteSome(handle_, in + done, count - done);
    if (put <= 0) throw EWriteError("Stream write error");
    done += static_cast<size_t>(put);
  }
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
