// Shared test helpers: temporary folders, whole-file reads and writes, and
// running the real navro executable with standard input and a working folder.
#ifndef TESTS_TESTING_TEST_UTIL_H_
#define TESTS_TESTING_TEST_UTIL_H_

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace navro::testing {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);  // throws std::runtime_error
void WriteFile(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);  // anything, links included
// Names of the entries of a folder, sorted.
std::vector<std::string> ListDir(const std::string& path);

// A limit on the size of the files that this process and the processes it
// starts meanwhile may write; a write beyond it fails as on a full disk (the
// signal that would end the process instead is ignored).
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit old_limit_;
  sighandler_t old_handler_;
};

struct RunResult {
  int exit_code = -1;  // -1 when the process died from a signal
  std::string out;
  std::string err;
};

// Runs the navro executable with `args` in folder `cwd`, feeding `input` on
// standard input (standard input is /dev/null when `input` is empty and
// `stdin_null` is true).
RunResult RunNavroExe(const std::vector<std::string>& args, const std::string& cwd,
                      const std::string& input = "");
// The same for any program `exe` (navro-form, git).
RunResult RunProgram(const std::string& exe, const std::vector<std::string>& args,
                     const std::string& cwd, const std::string& input = "");

// `text` with the first occurrence of `from` replaced by `to`; a test
// failure when `from` does not occur.
std::string Replaced(std::string text, const std::string& from, const std::string& to);
// `text` with every occurrence of `from` replaced by `to`.
std::string ReplacedAll(std::string text, const std::string& from, const std::string& to);

// The code point `code` appended to `out` as UTF-8 (one to four bytes).
void AppendUtf8(std::string& out, uint32_t code);

// The bytes of a string value of form text: 'quoted' pieces ('' for an
// apostrophe) and #n codes, perhaps joined by "+". Codes above 255 become
// UTF-8, as the LCL holds them.
std::string FormTextStringBytes(const std::string& text);

// `bytes` as the Pascal test programs print a string: control characters,
// bytes above 126 and the backslash as \xHH.
std::string EscapedBytes(const std::string& bytes);
// The low `size` bytes of `value`, little-endian.
std::string LittleEndian(uint64_t value, int size);

// True when `path` is a regular file this process may execute.
bool IsExecutableFile(const std::string& path);
// `name` looked up in the folders of PATH; empty when it is in none.
std::string FindOnPath(const std::string& name);

// The built navro and navro-form executables.
std::string NavroExe();
std::string NavroFormExe();
// tests/fixtures in the source tree.
std::string FixturesDir();
// The folder of real form units; empty when it is absent.
std::string CorpusDir();
// The names of the corpus folders that hold a unit (.pas) and its form
// (.dfm), sorted; none when the corpus is absent.
std::vector<std::string> CorpusPairIds();
// The .pas and .dfm files of corpus pair `id`; empty paths where it has
// none.
struct CorpusPair {
  std::filesystem::path pas, dfm;
};
CorpusPair FindCorpusPair(const std::string& id);
// The examples folder of the source tree, and a file of it.
std::string ExamplesDir();
std::string ExampleFile(const std::string& name);
// A message box's text on one line, without its [OK], for a test's reasons.
std::string OneLine(std::string message);

// A message box with the single button OK as navro prints it on a terminal:
// caption and kind, the text, the button.
inline std::string Box(const std::string& kind, const std::string& text) {
  return "Navro V2.02: " + kind + "\n" + text + "\n[OK]\n";
}

}  // namespace navro::testing

#endif  // TESTS_TESTING_TEST_UTIL_H_
