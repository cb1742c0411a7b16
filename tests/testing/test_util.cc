/*
 * Gives the tests their scratch folders, file access, child processes, text and byte conversions,
 * and paths into the build and source trees. A program run writes its standard input to a file in
 * a temporary folder, forks, lets the child redirect its three streams to files there, and reads
 * the output files back once the child has ended. The two scoped classes change the file system or
 * the process in their constructors and undo that in their destructors. The corpus functions build
 * on each other and yield empty results when there is no corpus.
 */
#include "testing/test_util.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace navro::testing {

namespace fs = std::filesystem;

ScopedTempDir::ScopedTempDir() {
  std::string templ = (fs::temp_directory_path() / "navro-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so `templ` holds the real folder name afterwards.
  if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ec;
  // Read-only folders made by a test must not keep their contents alive.
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // The rights are added before the iterator descends into the folder on its next increment.
    // Links are left out because fs::permissions follows them and would change a target that may
    // lie outside this folder.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string ScopedTempDir::File(const std::string& name) const { return path_ + "/" + name; }

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &old_limit_);
  rlimit limit = old_limit_;
  // Only the soft limit is lowered; with the hard limit kept, the destructor can raise it again
  // without privileges.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
  // An ignored signal stays ignored across exec, so programs started meanwhile also get a failed
  // write instead of being ended.
  old_handler_ = signal(SIGXFSZ, SIG_IGN);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  // The limit goes back before the handler, so the signal is still ignored for as long as the
  // lower limit holds.
  setrlimit(RLIMIT_FSIZE, &old_limit_);
  signal(SIGXFSZ, old_handler_);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool PathExists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link whose target is gone still counts.
  return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order; sorting lets tests compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

RunResult RunNavroExe(const std::vector<std::string>& args, const std::string& cwd,
                      const std::string& input) {
  return RunProgram(NavroExe(), args, cwd, input);
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd, const std::string& input) {
  std::string exe = program;
  ScopedTempDir io;
  std::string in_path = io.File("stdin"), out_path = io.File("stdout"),
              err_path = io.File("stderr");
  // Input and output go through files rather than pipes, so neither side can block on a full pipe
  // while the parent just waits.
  WriteFile(in_path, input);
  std::vector<char*> argv;
  argv.push_back(exe.data());
  // execvp takes pointers to mutable characters, so argv points into these copies, which must not
  // change once their addresses are taken.
  std::vector<std::string> copies(args);
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = ::open(in_path.c_str(), O_RDONLY);
    int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The redirections come before chdir, so `cwd` has no effect on the stream paths. A failed
    // step or exec ends the child with 127 through _exit, which skips the exit handlers and stdio
    // buffers copied from the test process.
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0 || ::chdir(cwd.c_str()) != 0) {
      ::_exit(127);
    }
    ::execvp(exe.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait, which is then repeated.
  while (::waitpid(pid, &status, 0) < 0) {
  }
  RunResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "no \"" << from << "\" in the text";
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
  // again: "a" to "aa" turns "aa" into "aaaa".
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | code >> 6));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    // For example, 0x20AC gives 0xE0|2, 0x80|2 and 0x80|0x2C, the bytes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | code >> 12));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | code >> 18));
    out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

std::string FormTextStringBytes(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\'') {
      for (++i; i < text.size(); ++i) {
        // An apostrophe closes the piece only when no second one follows; of a doubled pair the
        // next line skips the first and keeps the other, so 'it''s' gives it's.
        if (text[i] == '\'' && (i + 1 == text.size() || text[i + 1] != '\'')) break;
        if (text[i] == '\'') ++i;
        bytes.push_back(text[i]);
      }
      ++i;
    } else if (text[i] == '#') {
      size_t end = text.find_first_not_of("0123456789", i + 1);
      if (end == std::string::npos) end = text.size();
      // stoul throws when no digit follows the #.
      unsigned long code = std::stoul(text.substr(i + 1, end - i - 1));
      // Codes below 256 stay one raw byte: #233 gives E9, while #8364 gives the three bytes E2 82
      // AC.
      if (code < 256) {
        bytes.push_back(static_cast<char>(code));
      } else {
        AppendUtf8(bytes, static_cast<uint32_t>(code));
      }
      i = end;
    } else {
      ++i;  // blanks and "+" between the pieces
    }
  }
  return bytes;
}

std::string EscapedBytes(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps bytes above 127 positive, so both halves are valid indexes into kHex.
  for (unsigned char c : bytes) {
    if (c < 32 || c > 126 || c == '\\') {
      out.append("\\x").push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string LittleEndian(uint64_t value, int size) {
  std::string bytes;
  // The cast keeps the low eight bits of each shift: 0x1234 with size 2 gives 34 12. `size` may be
  // at most 8, since a shift by 64 bits is undefined.
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  return bytes;
}

std::string NavroExe() { return NAVRO_EXE; }
std::string NavroFormExe() { return NAVRO_FORM_EXE; }
std::string FixturesDir() { return NAVRO_SOURCE_DIR "/tests/fixtures"; }
std::string ExamplesDir() { return NAVRO_SOURCE_DIR "/examples"; }

bool IsExecutableFile(const std::string& path) {
  std::error_code ec;
  // Folders usually pass the X_OK check too, hence the test for a regular file first.
  return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty entry in PATH, as in "/a::/b", stands for the current folder.
    std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return {};
}

std::string CorpusDir() {
  std::string dir = NAVRO_CORPUS_DIR;
  std::error_code ec;
  return fs::is_directory(dir, ec) ? dir : std::string();
}

CorpusPair FindCorpusPair(const std::string& id) {
  CorpusPair pair;
  std::error_code ec;
  // With an error code, a folder that cannot be opened gives an end iterator, so the pair stays
  // empty instead of throwing.
  for (const auto& file : fs::directory_iterator(fs::path(CorpusDir()) / id, ec)) {
    if (file.path().extension() == ".pas") pair.pas = file.path();
    if (file.path().extension() == ".dfm") pair.dfm = file.path();
  }
  return pair;
}

std::vector<std::string> CorpusPairIds() {
  std::vector<std::string> ids;
  std::string corpus = CorpusDir();
  if (corpus.empty()) return ids;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(corpus, ec)) {
    if (!entry.is_directory()) continue;
    CorpusPair pair = FindCorpusPair(entry.path().filename().string());
    if (!pair.pas.empty() && !pair.dfm.empty()) ids.push_back(entry.path().filename().string());
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::string ExampleFile(const std::string& name) { return ReadFile(ExamplesDir() + "/" + name); }

std::string OneLine(std::string message) {
  // Without an [OK] line, find returns npos and substr keeps the whole message.
  message = message.substr(0, message.find("\n[OK]"));
  std::replace(message.begin(), message.end(), '\n', ' ');
  return message;
}

}  // namespace navro::testing
