// POSIX implementation of the file-system layer.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <cstdint>
#include <string_view>

#include "platform/file_system.h"

namespace navro {

bool FileExists(const std::string& name) {
  struct stat st;
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FindFileAnyCase(const std::string& name) {
  if (FileExists(name)) return name;
  size_t slash = name.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  std::string_view wanted = std::string_view(name).substr(folder.size());
  if (wanted.empty()) return {};
  auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  auto same = [&fold](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
  };
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::string found;
  int count = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!same(entry->d_name, wanted)) continue;
    std::string candidate = folder + entry->d_name;
    if (!FileExists(candidate)) continue;
    found = std::move(candidate);
    ++count;
  }
  ::closedir(dir);
  // Two spellings of one name leave no way to tell which one is meant.
  return count == 1 ? found : std::string();
}

bool DeleteFile(const std::string& name) {
  // A folder, fifo, socket or device under a name the run would have used is
  // not the run's to remove; a link goes as a name, what it points to stays.
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
         ::unlink(name.c_str()) == 0;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace os {

int OpenForReading(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  // Opening a directory succeeds on POSIX, but it is no file to read.
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int CreateForWriting(const std::string& name) {
  // The name is replaced, never written through. A symbolic link there goes
  // (what it points to is not opened); so does a regular file that could have
  // been written, and its other names, if it has any, keep their content.
  // The new file is created exclusively, so that nothing put under the name
  // meanwhile is opened. Folders, fifos, sockets and devices stay, and the
  // creation fails on them.
  struct stat st;
  if (::lstat(name.c_str(), &st) == 0) {
    bool replaceable =
        S_ISLNK(st.st_mode) ||
        (S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0);
    if (replaceable && ::unlink(name.c_str()) != 0 && errno != ENOENT) return -1;
  }
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? -1 : fd;
}

int OpenForRewriting(const std::string& name) {
  // Never through a link: the file rewritten is the one under this name.
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? -1 : fd;
}

int64_t ReadSome(int handle, void* buffer, size_t count) {
  ssize_t n;
  do {
    n = ::read(handle, buffer, count);
  } while (n < 0 && errno == EINTR);
  return n;
}

int64_t WriteSome(int handle, const void* buffer, size_t count) {
  ssize_t n;
  do {
    n = ::write(handle, buffer, count);
  } while (n < 0 && errno == EINTR);
  return n;
}

int64_t FileSize(int handle) {
  struct stat st;
  if (::fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

bool Truncate(int handle, int64_t size) {
  int result;
  do {
    result = ::ftruncate(handle, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

RoomResult AllocateRoom(int handle, int64_t size) {
#if defined(__linux__)
  int result;
  do {
    result = ::fallocate(handle, 0, 0, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  if (result == 0) return RoomResult::kAllocated;
  // Refused for want of room or by a limit, as a write would be; any other
  // refusal says the file system cannot do it, and the bytes are written.
  if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return RoomResult::kNoRoom;
#else
  (void)handle;
  (void)size;
#endif
  return RoomResult::kUnsupported;
}

void Close(int handle) {
  if (handle >= 0) ::close(handle);
}

#if defined(__GLIBC__)
namespace {
// A run's large buffers come one after the other (the form file, the loaded
// text, the form stream), each about as large as the one before. By default
// glibc maps each apart and unmaps it when freed, so that every one must be
// faulted in and zeroed by the system afresh, the largest cost of a run after
// the file copies. Set once at start-up: large blocks come from the heap and
// freed memory stays there for the next buffer.
[[maybe_unused]] const bool kKeepFreedMemory = [] {
  constexpr int kLimit = 1 << 30;
  ::mallopt(M_MMAP_THRESHOLD, kLimit);
  ::mallopt(M_TRIM_THRESHOLD, kLimit);
  return true;
}();
}  // namespace
#endif

void DiscardUnusedPages(void* data, size_t size) {
  const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

void AdviseLargePagesInside(void* data, size_t size) {
#if defined(MADV_HUGEPAGE)
  const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

void AdviseLargePages(void* data, size_t size) {
  // Below a few large pages the gain is nil and the rounding costs memory.
  constexpr size_t kMinSize = size_t{4} << 20;
  if (size >= kMinSize) AdviseLargePagesInside(data, size);
}

}  // namespace os
}  // namespace navro
