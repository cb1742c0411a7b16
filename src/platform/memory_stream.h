// A stream over bytes held in memory; grows as it is written, its buffer
// doubling so that many small writes cost linear time.
#ifndef PLATFORM_MEMORY_STREAM_H_
#define PLATFORM_MEMORY_STREAM_H_

#include <string>

#include "platform/stream.h"

namespace navro {

class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

  size_t Read(void* buffer, size_t count) override;
  // Throws EStreamError "Out of memory while expanding memory stream" when the
  // buffer cannot grow.
  void Write(const void* buffer, size_t count) override;
  using Stream::Write;
  int64_t RemainingSize() const override {
    return position_ < bytes_.size() ? static_cast<int64_t>(bytes_.size() - position_) : 0;
  }

  const std::string& Bytes() const { return bytes_; }
  size_t Position() const { return position_; }
  void SetPosition(size_t position) { position_ = position; }

 private:
  std::string bytes_;
  size_t position_ = 0;
};

}  // namespace navro

#endif  // PLATFORM_MEMORY_STREAM_H_
