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

// False only when the system names the file open in `handle` otherwise than
// the last part of `name` does. Wine shows a host's symbolic link as the file
// it leads to, without a reparse point; removing or writing the name would
// then act on that other file. Where the system cannot tell, the name is
// taken as it stands.
bool IsOpenUnderName(HANDLE handle, const std::string& name) {
  char path[4 * MAX_PATH];
  DWORD size = ::GetFinalPathNameByHandleA(handle, path, sizeof(path),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_NONE);
  if (size == 0 || size >= sizeof(path)) return true;
  return ::lstrcmpiA(ExtractFileName(std::string(path, size)).c_str(),
                     ExtractFileName(name).c_str()) == 0;
}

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
  // See IsOpenUnderName; true when the name cannot be opened.
  bool IsOpenUnder(const std::string& name) const {
    return handle_ == INVALID_HANDLE_VALUE || IsOpenUnderName(handle_, name);
  }

 private:
  HANDLE handle_;
};

// Whether what stands under `name` may be removed so that a new file takes
// its place: a link (the link goes, its target stays) or an ordinary file
// known by this name. Folders, and links made for folders, stay; so do
// hidden, system and device entries, which do not count as files here. A
// read-only file refuses the deletion itself.
bool IsReplaceable(const std::string& name, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
  constexpr DWORD kNotAFile = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
  return (attributes & kNotAFile) == 0 && AttributeHandle(name).IsOpenUnder(name);
}

// A file handle as a runtime descriptor, which then owns it.
int DescriptorOf(HANDLE handle, int flags) {
  if (handle == INVALID_HANDLE_VALUE) return -1;
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) ::CloseHandle(handle);
  return fd < 0 ? -1 : fd;
}

// The runtime's read and write take an unsigned count; larger requests are
// served in parts by the callers' loops.
unsigned ChunkSize(size_t count) {
  return count > INT_MAX ? INT_MAX : static_cast<unsigned>(count);
}

}  // namespace

// Names are compared without letter case here already.
std::string FindFileAnyCase(const std::string& name) {
  return FileExists(name) ? name : std::string();
}

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  DWORD attributes = ::GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // Directories are no files, and hidden and system files do not count.
  constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
  return (attributes & kNotAFile) == 0;
}

bool DeleteFile(const std::string& name) {
  // A link goes as a name; a name that leads to a file known by another name
  // stays, since its deletion would remove that file.
  DWORD attributes = ::GetFileAttributesA(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      !AttributeHandle(name).IsOpenUnder(name)) {
    return false;
  }
  return ::DeleteFileA(name.c_str()) != 0;
}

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
  // The name is replaced, never written through: what stands there goes
  // first (a link without its target), then the file is created only if the
  // name is free, without following a link that was put there meanwhile.
  // The attributes are those of a link itself, not of its target.
  DWORD attributes = ::GetFileAttributesA(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && IsReplaceable(name, attributes) &&
      !::DeleteFileA(name.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
    return -1;
  }
  return DescriptorOf(
      ::CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr),
      _O_WRONLY);
}

int OpenForRewriting(const std::string& name) {
  // The file under this name itself: a link there is not followed.
  HANDLE handle = ::CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  BY_HANDLE_FILE_INFORMATION info;
  if (handle != INVALID_HANDLE_VALUE &&
      (!::GetFileInformationByHandle(handle, &info) ||
       (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ||
       !IsOpenUnderName(handle, name))) {
    ::CloseHandle(handle);
    return -1;
  }
  return DescriptorOf(handle, _O_WRONLY);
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

// Room is allocated by writing the bytes.
RoomResult AllocateRoom(int, int64_t) { return RoomResult::kUnsupported; }

void Close(int handle) {
  if (handle >= 0) ::_close(handle);
}

void AdviseLargePages(void*, size_t) {}

void AdviseLargePagesInside(void*, size_t) {}

void DiscardUnusedPages(void*, size_t) {}

}  // namespace os
}  // namespace navro
