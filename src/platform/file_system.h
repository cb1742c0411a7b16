// File names and the file system: the extension rule, existence, deletion and
// identity of files, and the raw handles under FileStream. The system calls
// live in one source file per system (file_system_posix.cc, ...).
#ifndef PLATFORM_FILE_SYSTEM_H_
#define PLATFORM_FILE_SYSTEM_H_

#include <cstdint>
#include <string>

namespace navro {

// Gives `name` the extension `ext` (written as passed, ".pas"): scans from the
// end for the first ".", ":", "\" or "/"; a "." found there starts the old
// extension, which is replaced; otherwise `ext` is appended.
std::string ChangeFileExt(const std::string& name, const std::string& ext);

// The part of `name` after its last "/", "\" or ":" (the whole name when it
// holds none of them).
std::string ExtractFileName(const std::string& name);

// True when `name` is an existing ordinary file, after following symbolic
// links; directories and other special files are not files.
bool FileExists(const std::string& name);

// `name` when FileExists(name); else, where file names are case-sensitive,
// the one file in `name`'s folder whose name differs from `name`'s last part
// only in the letter case of A to Z (OKCANCL1.PAS for okcancl1.pas), with
// `name`'s folder part in front. Empty when there is none, or more than one.
std::string FindFileAnyCase(const std::string& name);

// Deletes the file, or the symbolic link (not what it points to); returns
// false when it could not, and leaves folders, fifos, sockets and devices.
bool DeleteFile(const std::string& name);

// True when both names exist and denote the very same file (same device and
// file number), however they are spelled.
bool IsSameFile(const std::string& a, const std::string& b);

// Raw file handles for FileStream. Negative results mean failure.
namespace os {
int OpenForReading(const std::string& name);
// A new, empty file under `name`. What stands there is replaced, never
// written through: a symbolic link is removed (its target is not opened),
// and so is a file that could be written; a file with several names keeps
// its content under the others. The file is then created exclusively.
// Folders, devices, fifos and sockets stay, and the creation fails.
int CreateForWriting(const std::string& name);
// An existing file, for writing from its start; its bytes stay until they
// are written over or cut off. A symbolic link is not followed: the open
// fails.
int OpenForRewriting(const std::string& name);
int64_t ReadSome(int handle, void* buffer, size_t count);
int64_t WriteSome(int handle, const void* buffer, size_t count);
int64_t FileSize(int handle);
// Cuts the file, or extends it with zero bytes, to `size` bytes.
bool Truncate(int handle, int64_t size);
enum class RoomResult { kAllocated, kNoRoom, kUnsupported };
// Allocates room on the disk for the file's first `size` bytes and makes
// the file at least that long, its new bytes zero, as far as the file
// system can do so without writing them. kNoRoom where writing them would
// fail for want of room (a full disk, a quota, a file size limit);
// kUnsupported, with nothing changed, where the system or the file system
// cannot allocate room alone.
RoomResult AllocateRoom(int handle, int64_t size);
void Close(int handle);
// A hint for a large buffer that was allocated but not yet written: back
// it with large pages, which cost far less to fault in. Does nothing for
// small buffers or where the system has no such hint.
void AdviseLargePages(void* data, size_t size);
// The same for each large page that lies wholly inside the range, however
// small, for a caller that knows the pages will be filled.
void AdviseLargePagesInside(void* data, size_t size);
// A hint that the pages wholly inside a buffer's unused part will not be
// needed: the system may take them back (they read as zero if touched
// again). For the tail of a buffer that got fewer bytes than it had room for,
// where a large page holds the last bytes and much unused memory besides.
void DiscardUnusedPages(void* data, size_t size);
}  // namespace os

}  // namespace navro

#endif  // PLATFORM_FILE_SYSTEM_H_
