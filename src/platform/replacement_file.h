// A file that takes the place of another only once it is complete: written
// under a fresh temporary name in the target's folder and renamed over the
// target when committed, so that no reader ever sees a half-written file and
// a failed write leaves an existing target as it was.
#ifndef PLATFORM_REPLACEMENT_FILE_H_
#define PLATFORM_REPLACEMENT_FILE_H_

#include <string>

#include "platform/stream.h"

namespace navro {

class ReplacementFile : public Stream {
 public:
  // Creates the temporary file beside `target`: a new file under a name no
  // other file has, never an existing file or a link. Throws EFCreateError
  // "Cannot create file %s" with `target` when the folder takes no new file.
  explicit ReplacementFile(std::string target);
  // Deletes the temporary file unless Commit() has put it in place.
  ~ReplacementFile() override;

  // A write-only stream: reads take nothing.
  size_t Read(void* buffer, size_t count) override;
  void Write(const void* buffer, size_t count) override;
  using Stream::Write;

  // Closes the temporary file and renames it to the target, replacing a file
  // of that name (a link of that name is replaced, not followed). Throws
  // EWriteError "Stream write error" when the file cannot be closed cleanly,
  // EFCreateError "Cannot create file %s" when the rename fails; the target is
  // unchanged then.
  void Commit();

  const std::string& temporary_name() const { return temporary_name_; }

 private:
  std::string target_;
  std::string temporary_name_;
  int handle_ = -1;
  bool committed_ = false;
};

namespace os {
// Creates `name` as a new, empty file for writing and returns its handle;
// kNameTaken when a file or link of that name exists, -1 on other failures.
constexpr int kNameTaken = -2;
int CreateNewFile(const std::string& name);
// Closes a handle; false when the system reports a failed write-back.
bool CloseChecked(int handle);
// Renames `from` to `to`, replacing the file `to` names. False on failure.
bool RenameReplacing(const std::string& from, const std::string& to);
}  // namespace os

}  // namespace navro

#endif  // PLATFORM_REPLACEMENT_FILE_H_
