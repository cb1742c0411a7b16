// Windows system calls of ReplacementFile.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "platform/replacement_file.h"

namespace navro::os {

int CreateNewFile(const std::string& name) {
  // Binary mode keeps the C runtime from writing each LF as CR LF, and _O_EXCL makes an existing
  // name fail with EEXIST instead of being opened.
  int fd = ::_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
  if (fd >= 0) return fd;
  return errno == EEXIST ? kNameTaken : -1;
}

bool CloseChecked(int handle) { return ::_close(handle) == 0; }

bool RenameReplacing(const std::string& from, const std::string& to) {
  // Without the replace flag the move fails whenever the target already exists.
  return ::MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace navro::os
