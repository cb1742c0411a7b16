// Whole reads and writes on a handle of the file layer, with the errors that
// every stream over a handle reports.
#ifndef PLATFORM_HANDLE_IO_H_
#define PLATFORM_HANDLE_IO_H_

#include <cstddef>

namespace navro {

// Reads up to `count` bytes into `buffer`, fewer only at the end of the
// data, and returns how many. Throws EReadError "Stream read error".
size_t ReadFromHandle(int handle, void* buffer, size_t count);

// Writes all `count` bytes of `buffer`. Throws EWriteError "Stream write
// error" when the system takes no more (a full disk, a closed pipe).
void WriteToHandle(int handle, const void* buffer, size_t count);

}  // namespace navro

#endif  // PLATFORM_HANDLE_IO_H_
