#include "platform/stream.h"

#include <algorithm>

#include "platform/exceptions.h"
#include "platform/file_system.h"

namespace navro {

void Stream::ReadBuffer(void* buffer, size_t count) {
  if (Read(buffer, count) != count) throw EReadError("Stream read error");
}

namespace {

// Makes `bytes` `size` long; fresh room is allocated ahead of the zero fill,
// so that the system can be asked for large pages first.
void Grow(std::string& bytes, size_t size) {
  if (size > bytes.capacity()) {
    bytes.reserve(size);
    os::AdviseLargePages(bytes.data(), bytes.capacity());
  }
  bytes.resize(size);
}

}  // namespace

std::string Stream::ReadToEnd() {
  // Without a size to go by the buffer starts at one block and doubles.
  constexpr size_t kFirstBlock = 1 << 16;
  std::string result;
  int64_t remaining = RemainingSize();
  // One byte more than announced, so that a full stream shows its end by a
  // short read, with no second buffer. A size beyond what a string can hold
  // is left to the doubling, which fails as it always did.
  if (remaining >= 0 && static_cast<uint64_t>(remaining) < result.max_size() / 2) {
    Grow(result, static_cast<size_t>(remaining) + 1);
  } else {
    Grow(result, kFirstBlock);
  }
  size_t size = 0;
  for (;;) {
    size_t wanted = result.size() - size;
    size_t got = Read(result.data() + size, wanted);
    size += got;
    if (got < wanted) break;
    // The stream grew, or it never said how long it is.
    Grow(result, result.size() + std::max(result.size(), kFirstBlock));
  }
  result.resize(size);
  return result;
}

}  // namespace navro
