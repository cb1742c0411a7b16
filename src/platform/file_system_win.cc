// Windows implementation of the file-system layer. Names are passed to the
// system as they are, in the ANSI code page; files are opened in binary mode,
// so no byte of a form or unit is translated on its way in or out.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// <windows.h> maps DeleteFile to DeleteFileA; ours is a different function.
#undef DeleteFile

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <climits>

#include "platform/file_system.h"

namespace navro {

namespace {

// A handle that only reads attributes, for comparing the identity of files.
class AttributeHandle {
 public:
  explicit AttributeHandle(const std::string& name)
      : handle_(::CreateFileA(name.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
  ~AttributeHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  AttributeHandle(const AttributeHandle&) = delete;
  AttributeHandle& operator=(const AttributeHandle&) = delete;

  bool GetInfo(BY_HANDLE_FILE_INFORMATION* info) const {
    return handle_ != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(handle_, info);
  }

 private:
  HANDLE handle_;
};

// The runtime's read and write take an unsigned count; larger requests are
// served in parts by the callers' loops.
unsigned ChunkSize(size_t count) {
  return count > INT_MAX ? INT_MAX : static_cast<unsigned>(count);
}

}  // namespace

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  DWORD attributes = ::GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // Directories are no files, and hidden and system files do not count.
  constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
  return (attributes & kNotAFile) == 0;
}

bool DeleteFile(const std::string& name) { return ::DeleteFileA(name.c_str()) != 0; }

bool IsSameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  AttributeHandle ha(a), hb(b);
  if (!ha.GetInfo(&ia) || !hb.GetInfo(&ib)) return false;
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

namespace os {

int OpenForReading(const std::string& name) {
  int fd = ::_open(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  return fd < 0 ? -1 : fd;
}

int CreateForWriting(const std::string& name) {
  int fd = ::_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
  return fd < 0 ? -1 : fd;
}

int OpenForRewriting(const std::string& name) {
  int fd = ::_open(name.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
  return fd < 0 ? -1 : fd;
}

int64_t ReadSome(int handle, void* buffer, size_t count) {
  return ::_read(handle, buffer, ChunkSize(count));
}

int64_t WriteSome(int handle, const void* buffer, size_t count) {
  return ::_write(handle, buffer, ChunkSize(count));
}

int64_t FileSize(int handle) {
  struct _stati64 st;
  if (::_fstati64(handle, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return -1;
  return st.st_size;
}

bool Truncate(int handle, int64_t size) { return ::_chsize_s(handle, size) == 0; }

void Close(int handle) {
  if (handle >= 0) ::_close(handle);
}

void AdviseLargePages(void*, size_t) {}

}  // namespace os
}  // namespace navro
