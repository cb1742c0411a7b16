// POSIX system calls of ReplacementFile.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/replacement_file.h"

namespace navro::os {

int CreateNewFile(const std::string& name) {
  int fd;
  // With O_EXCL a link of that name counts as existing and is not followed.
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return fd;
  return errno == EEXIST ? kNameTaken : -1;
}

bool CloseChecked(int handle) {
  // After an interrupted close the handle is gone on Linux; retrying could
  // close a handle opened meanwhile, so EINTR counts as closed.
  return ::close(handle) == 0 || errno == EINTR;
}

bool RenameReplacing(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace navro::os
