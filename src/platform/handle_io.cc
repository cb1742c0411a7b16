/*
 * Repeats the system layer's partial reads and writes until the whole count is moved, turning
 * failures into stream exceptions.
 */
#include "platform/handle_io.h"

#include <cstdint>

#include "platform/exceptions.h"
#include "platform/file_system.h"

namespace navro {

size_t ReadFromHandle(int handle, void* buffer, size_t count) {
  char* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    int64_t got = os::ReadSome(handle, out + done, count - done);
    if (got < 0) throw EReadError("Stream read error");
    // Zero means the end of the data; the bytes gathered so far still count.
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

void WriteToHandle(int handle, const void* buffer, size_t count) {
  const char* in = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    int64_t put = os::WriteSome(handle, in + done, count - done);
    // Zero counts as failure too, since a loop without progress would never end.
    if (put <= 0) throw EWriteError("Stream write error");
    done += static_cast<size_t>(put);
  }
}

}  // namespace navro
