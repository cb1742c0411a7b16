// The process's standard input and output as streams. Bytes pass unchanged:
// on systems that translate line ends the handle is put in binary mode.
#ifndef PLATFORM_STANDARD_STREAM_H_
#define PLATFORM_STANDARD_STREAM_H_

#include "platform/stream.h"

namespace navro {

class StandardStream : public Stream {
 public:
  static constexpr int kInput = 0;
  static constexpr int kOutput = 1;

  // `handle` is kInput or kOutput; the stream does not close it.
  explicit StandardStream(int handle);

  // Reads throw EReadError "Stream read error" when the system refuses;
  // writes throw EWriteError "Stream write error" (a closed pipe included).
  size_t Read(void* buffer, size_t count) override;
  void Write(const void* buffer, size_t count) override;
  using Stream::Write;
  // The remaining bytes when the handle is an ordinary file, else -1.
  int64_t RemainingSize() const override;

  // True when the handle is a terminal (a console).
  bool IsTerminal() const;

 private:
  int handle_;
  int64_t position_ = 0;
};

namespace os {
void SetBinaryMode(int handle);
bool IsTerminal(int handle);
// Ends the process's reaction to a write on a closed pipe, so that such a
// write fails with an error the program reports instead of ending it.
void IgnoreBrokenPipes();
}  // namespace os

}  // namespace navro

#endif  // PLATFORM_STANDARD_STREAM_H_
