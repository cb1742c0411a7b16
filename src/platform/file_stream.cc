#include "platform/file_stream.h"

#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/handle_io.h"

namespace navro {

FileStream::FileStream(const std::string& file_name, uint16_t mode) {
  if (mode == kCreate) {
    handle_ = os::CreateForWriting(file_name);
    if (handle_ < 0) throw EFCreateError(Format("Cannot create file %s", {file_name}));
  } else if (mode == kOpenWrite) {
    handle_ = os::OpenForRewriting(file_name);
    if (handle_ < 0) throw EFOpenError(Format("Cannot open file %s", {file_name}));
  } else {
    handle_ = os::OpenForReading(file_name);
    if (handle_ < 0) throw EFOpenError(Format("Cannot open file %s", {file_name}));
  }
}

FileStream::~FileStream() { os::Close(handle_); }

size_t FileStream::Read(void* buffer, size_t count) {
  size_t done = ReadFromHandle(handle_, buffer, count);
  position_ += static_cast<int64_t>(done);
  return done;
}

void FileStream::Write(const void* buffer, size_t count) {
  // The helper throws on failure, so position_ moves only when all count bytes went out.
  WriteToHandle(handle_, buffer, count);
  position_ += static_cast<int64_t>(count);
}

int64_t FileStream::Size() const { return os::FileSize(handle_); }

void FileStream::Truncate() {
  // After kOpenWrite on a 10-byte file, writing 4 bytes leaves 6 old ones until this cuts at 4.
  if (!os::Truncate(handle_, position_)) throw EWriteError("Stream write error");
}

void FileStream::CutAt(int64_t size) {
  if (!os::Truncate(handle_, size)) throw EWriteError("Stream write error");
  position_ = size;
}

bool FileStream::ExtendTo(int64_t size) {
  switch (os::AllocateRoom(handle_, size)) {
    case os::RoomResult::kAllocated:
      position_ = size;
      return true;
    case os::RoomResult::kNoRoom:
      throw EWriteError("Stream write error");
    case os::RoomResult::kUnsupported:
      break;
  }
  return false;
}

int64_t FileStream::RemainingSize() const {
  int64_t size = Size();
  if (size < 0) return -1;
  return size > position_ ? size - position_ : 0;
}

}  // namespace navro
