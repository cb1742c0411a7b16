/*
 * Reads and writes at one shared position in a byte string that grows on demand.
 */
#include "platform/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/exceptions.h"
#include "platform/file_system.h"

namespace navro {

size_t MemoryStream::Read(void* buffer, size_t count) {
  // SetPosition can put the position past the end; returning here also keeps the subtraction below
  // from wrapping.
  if (position_ >= bytes_.size()) return 0;
  size_t n = std::min(count, bytes_.size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

void MemoryStream::Write(const void* buffer, size_t count) {
  try {
    size_t end = position_ + count;
    if (end > bytes_.size()) {
      if (end > bytes_.capacity()) {
        // With capacity 100 and an end of 110 this asks for 200.
        bytes_.reserve(std::max(end, 2 * bytes_.capacity()));
        // The hint has to come before resize, which touches the new bytes by zeroing them.
        os::AdviseLargePages(bytes_.data(), bytes_.capacity());
      }
      bytes_.resize(end);
    }
  } catch (const std::bad_alloc&) {
    throw EStreamError("Out of memory while expanding memory stream");
  } catch (const std::length_error&) {
    throw EStreamError("Out of memory while expanding memory stream");
  }
  // An empty write may come with a null buffer, which memcpy must not be given.
  if (count != 0) std::memcpy(bytes_.data() + position_, buffer, count);
  position_ += count;
}

}  // namespace navro
