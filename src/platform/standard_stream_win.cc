// Windows parts of the standard streams: the runtime opens them in text mode,
// which would turn LF into CR LF and stop reading at a Ctrl-Z.
#include <fcntl.h>
#include <io.h>

#include "platform/standard_stream.h"

namespace navro::os {

void SetBinaryMode(int handle) { ::_setmode(handle, _O_BINARY); }

bool IsTerminal(int handle) { return ::_isatty(handle) != 0; }

void IgnoreBrokenPipes() {}

}  // namespace navro::os
