// A stream on a named file: read an existing file, write over one, or create a
// new file in a name's place for writing.
#ifndef PLATFORM_FILE_STREAM_H_
#define PLATFORM_FILE_STREAM_H_

#include <cstdint>
#include <string>

#include "platform/stream.h"

namespace navro {

class FileStream : public Stream {
 public:
  static constexpr uint16_t kOpenRead = 0;     // existing file, read only
  static constexpr uint16_t kOpenWrite = 1;    // existing file, write over its bytes
  static constexpr uint16_t kCreate = 0xFFFF;  // a new file in the name's place, write

  // kCreate replaces the name, never writes through it: a symbolic link or a
  // file there is removed and a new file is created exclusively in its
  // place; a link's target is never opened. Folders, devices and fifos stay
  // and make the creation fail. kOpenWrite does not follow a symbolic link.
  // Throws EFOpenError "Cannot open file %s" (kOpenRead, kOpenWrite) or
  // EFCreateError "Cannot create file %s" (kCreate). The stream stands at the
  // file's start.
  FileStream(const std::string& file_name, uint16_t mode);
  ~FileStream() override;

  size_t Read(void* buffer, size_t count) override;
  void Write(const void* buffer, size_t count) override;
  using Stream::Write;

  // Size of the file in bytes, or -1 when the system cannot tell (a pipe).
  int64_t Size() const;
  // Size() less the bytes read and written so far, never below 0; -1 when
  // the size is unknown.
  int64_t RemainingSize() const override;
  // Cuts the file behind the bytes read and written so far. Throws
  // EWriteError "Stream write error" when the system refuses.
  void Truncate();
  // Cuts the file, or extends it with zero bytes, to `size` bytes, and
  // stands there. Throws EWriteError "Stream write error" when the system
  // refuses.
  void CutAt(int64_t size);
  // Makes the file at least `size` bytes long as writing up to there from
  // its start would, without writing: the room is allocated on the disk at
  // once, the new bytes read as zero, and the stream stands at `size`.
  // Throws EWriteError "Stream write error" where the writes would fail for
  // want of room (a full disk, a quota, a file size limit). Returns false,
  // with nothing changed, where the file system cannot allocate room so;
  // the caller then writes the bytes.
  bool ExtendTo(int64_t size);

 private:
  int handle_;
  int64_t position_ = 0;
};

}  // namespace navro

#endif  // PLATFORM_FILE_STREAM_H_
