#include "platform/replacement_file.h"

#include <atomic>
#include <chrono>
#include <random>

#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/handle_io.h"

namespace navro {

namespace {

// Fresh names tried before the folder is taken to refuse new files.
constexpr int kNameAttempts = 100;

// A name beside `target` that is unlikely to be taken: a hidden-looking
// prefix and random letters. It replaces only the target's last component,
// so it stays in the same folder (a rename cannot cross file systems).
std::string TemporaryNameBeside(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::mt19937 random(
      device() ^
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (counter++ * 2654435761u));
  std::string name = target.substr(0, target.size() - ExtractFileName(target).size());
  name += ".navro-";
  for (int i = 0; i < 10; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  name += ".tmp";
  return name;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string target) : target_(std::move(target)) {
  for (int attempt = 0; attempt < kNameAttempts && handle_ < 0; ++attempt) {
    temporary_name_ = TemporaryNameBeside(target_);
    handle_ = os::CreateNewFile(temporary_name_);
    // A missing folder or a refused write does not go away with another name.
    if (handle_ == -1) break;
  }
  if (handle_ < 0) throw EFCreateError(Format("Cannot create file %s", {target_}));
}

ReplacementFile::~ReplacementFile() {
  if (committed_) return;
  if (handle_ >= 0) os::Close(handle_);
  DeleteFile(temporary_name_);
}

size_t ReplacementFile::Read(void*, size_t) { return 0; }

void ReplacementFile::Write(const void* buffer, size_t count) {
  WriteToHandle(handle_, buffer, count);
}

void ReplacementFile::Commit() {
  int handle = handle_;
  handle_ = -1;
  if (!os::CloseChecked(handle)) throw EWriteError("Stream write error");
  if (!os::RenameReplacing(temporary_name_, target_)) {
    throw EFCreateError(Format("Cannot create file %s", {target_}));
  }
  committed_ = true;
}

}  // namespace navro
