// Byte streams: the common interface of file and memory streams. Conversions
// read and write through it in large blocks, never byte by byte.
#ifndef PLATFORM_STREAM_H_
#define PLATFORM_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace navro {

class Stream {
 public:
  virtual ~Stream() = default;
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Reads up to `count` bytes at the current position; returns how many were
  // read, fewer only at the end of the stream.
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Writes all `count` bytes or throws EWriteError "Stream write error"
  // (EStreamError when a memory stream cannot grow).
  virtual void Write(const void* buffer, size_t count) = 0;

  // The number of bytes from the current position to the end, or -1 when the
  // stream cannot tell (a pipe or a device). Only a hint: reads still decide
  // where the stream ends.
  virtual int64_t RemainingSize() const { return -1; }

  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  // Reads exactly `count` bytes or throws EReadError "Stream read error".
  void ReadBuffer(void* buffer, size_t count);
  // Reads everything from the current position to the end. When the stream
  // knows its remaining size the bytes go into one allocation of that size.
  std::string ReadToEnd();
};

}  // namespace navro

#endif  // PLATFORM_STREAM_H_
