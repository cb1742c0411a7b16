// Windows parts of the standard streams: the runtime opens them in text mode,
// which would turn LF into CR LF and stop reading at a Ctrl-Z.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/standard_stream.h"

namespace navro::os {

void SetBinaryMode(int handle) { ::_setmode(handle, _O_BINARY); }

bool IsTerminal(int handle) {
  // _isatty is true for every character device, the NUL device included;
  // only a console has a console mode.
  HANDLE system_handle = reinterpret_cast<HANDLE>(::_get_osfhandle(handle));
  DWORD mode = 0;
  return system_handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(system_handle, &mode) != 0;
}

void IgnoreBrokenPipes() {}

}  // namespace navro::os
