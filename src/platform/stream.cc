#include "platform/stream.h"

#include "platform/exceptions.h"

namespace navro {

void Stream::ReadBuffer(void* buffer, size_t count) {
  if (Read(buffer, count) != count) throw EReadError("Stream read error");
}

std::string Stream::ReadToEnd() {
  std::string result;
  constexpr size_t kChunk = 1 << 20;
  for (;;) {
    size_t old_size = result.size();
    result.resize(old_size + kChunk);
    size_t got = Read(result.data() + old_size, kChunk);
    result.resize(old_size + got);
    if (got == 0) break;
  }
  return result;
}

}  // namespace navro
