// POSIX parts of the standard streams: no translation to switch off.
#include <signal.h>
#include <unistd.h>

#include "platform/standard_stream.h"

namespace navro::os {

void SetBinaryMode(int) {}

bool IsTerminal(int handle) { return ::isatty(handle) == 1; }

void IgnoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace navro::os
