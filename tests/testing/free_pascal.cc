#include "testing/free_pascal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "testing/test_util.h"
#include "testing/virtual_display.h"

namespace navro::testing {

namespace fs = std::filesystem;

namespace {

// The folder of the LCL units that holds the nogui widgetset, in the unit
// path of Compile.
constexpr size_t kWidgetsetFolder = 2;

// How long a compiled program may run: a GUI program that waits for a
// window nobody answers (a message box of an exception) is stopped then.
constexpr auto kProgramTime = std::chrono::seconds(60);

// Runs `exe` with `args` in folder `cwd`, standard input /dev/null, and the
// `display` for X programs when it is not empty. With `time_limit`, a process
// still running then is killed and fails with exit code -1 and a last line
// of output that says so.
ProcessOutput RunProcess(const std::string& exe, const std::vector<std::string>& args,
                         const std::string& cwd, const std::string& display = "",
                         std::optional<std::chrono::seconds> time_limit = std::nullopt) {
  ScopedTempDir io;
  std::string out_path = io.File("output");
  std::vector<std::string> copies(args);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  ProcessOutput result;
  pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0 ||
        ::chdir(cwd.c_str()) != 0 ||
        (!display.empty() && ::setenv("DISPLAY", display.c_str(), 1) != 0)) {
      ::_exit(127);
    }
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  bool killed = false;
  const long long limit_seconds = time_limit.value_or(std::chrono::seconds(0)).count();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit_seconds);
  while (true) {
    pid_t done = ::waitpid(pid, &status, time_limit ? WNOHANG : 0);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (done == 0 && std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      killed = true;
      time_limit.reset();
    } else if (done == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (WIFEXITED(status) && !killed) result.exit_code = WEXITSTATUS(status);
  if (PathExists(out_path)) result.output = ReadFile(out_path);
  if (killed) {
    result.output +=
        "\n" + exe + " was stopped after " + std::to_string(limit_seconds) + " seconds\n";
  }
  return result;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// Orders version folder names such as 2.2.6 and 2.10.0 by their numbers.
bool VersionLess(const std::string& a, const std::string& b) {
  std::istringstream sa(a), sb(b);
  std::string pa, pb;
  while (true) {
    bool more_a = static_cast<bool>(std::getline(sa, pa, '.'));
    bool more_b = static_cast<bool>(std::getline(sb, pb, '.'));
    if (!more_a || !more_b) return more_b;
    long na = std::strtol(pa.c_str(), nullptr, 10), nb = std::strtol(pb.c_str(), nullptr, 10);
    if (na != nb) return na < nb;
    if (pa != pb) return pa < pb;
  }
}

// The unit folders of the Lazarus folder `lazarus` for target `target`
// (cpu-os), or empty when it lacks the LCL, the nogui widgetset or LazUtils.
std::vector<std::string> LclUnitFolders(const std::string& lazarus, const std::string& target) {
  std::string lcl = lazarus + "/lcl/units/" + target;
  std::string nogui = lcl + "/nogui";
  std::string lazutils = lazarus + "/components/lazutils/lib/" + target;
  std::error_code ec;
  if (!fs::exists(lcl + "/forms.ppu", ec) || !fs::exists(nogui + "/interfaces.ppu", ec) ||
      !fs::exists(lazutils + "/lazutf8.ppu", ec)) {
    return {};
  }
  return {lcl, nogui, lazutils};
}

// True when this process runs under valgrind, which preloads its own
// libraries into every process it traces.
bool UnderValgrind() {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

// The first error or fatal line of fpc's output, or all of it when it has
// none.
std::string FirstError(const std::string& output) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Error: ") != std::string::npos || line.find("Fatal: ") != std::string::npos) {
      return Trimmed(line);
    }
  }
  return Trimmed(output);
}

}  // namespace

const FreePascal& FreePascal::Find() {
  static const FreePascal found;
  return found;
}

FreePascal::FreePascal() {
  // A leak check of navro's runs would trace the compiler, its linker and
  // the Pascal programs too, which are no part of navro (and fail to link
  // there).
  if (UnderValgrind()) {
    missing_ = compiler_missing_ = "Free Pascal is not run under valgrind";
    return;
  }
  const char* fpc_override = std::getenv("NAVRO_FPC");
  fpc_ = fpc_override != nullptr && *fpc_override != '\0' ? fpc_override : FindOnPath("fpc");
  if (fpc_.empty() || !IsExecutableFile(fpc_)) {
    missing_ = compiler_missing_ =
        fpc_.empty() ? "Free Pascal (fpc) is not on PATH; install fp-compiler or set NAVRO_FPC"
                     : "NAVRO_FPC (" + fpc_ + ") is not an executable";
    return;
  }
  ProcessOutput cpu = RunProcess(fpc_, {"-iTP"}, ".");
  ProcessOutput os = RunProcess(fpc_, {"-iTO"}, ".");
  if (cpu.exit_code != 0 || os.exit_code != 0) {
    missing_ = compiler_missing_ = fpc_ + " does not tell its target (fpc -iTP, -iTO)";
    return;
  }
  std::string target = Trimmed(cpu.output) + "-" + Trimmed(os.output);

  std::vector<std::string> lcl;
  const char* lazarus_override = std::getenv("NAVRO_LAZARUS_DIR");
  if (lazarus_override != nullptr && *lazarus_override != '\0') {
    lcl = LclUnitFolders(lazarus_override, target);
    if (lcl.empty()) {
      missing_ = std::string("NAVRO_LAZARUS_DIR (") + lazarus_override +
                 ") holds no LCL with the nogui widgetset and LazUtils for " + target;
      return;
    }
  } else {
    // A Lazarus folder is either the base itself or one folder per version.
    std::vector<std::string> candidates;
    for (const char* base : {"/usr/lib/lazarus", "/usr/share/lazarus", "/usr/local/lib/lazarus",
                             "/usr/local/share/lazarus", "/opt/lazarus"}) {
      std::error_code ec;
      if (!fs::is_directory(base, ec)) continue;
      if (!LclUnitFolders(base, target).empty()) candidates.push_back(base);
      for (const auto& entry : fs::directory_iterator(base, ec)) {
        if (!LclUnitFolders(entry.path().string(), target).empty()) {
          candidates.push_back(entry.path().string());
        }
      }
    }
    if (candidates.empty()) {
      missing_ = "no LCL with the nogui widgetset and LazUtils for " + target +
                 " under /usr/lib/lazarus and the like; install lcl-units-2.2 and "
                 "lcl-nogui-2.2 or set NAVRO_LAZARUS_DIR";
      return;
    }
    auto newest = std::max_element(
        candidates.begin(), candidates.end(), [](const std::string& a, const std::string& b) {
          return VersionLess(fs::path(a).filename().string(), fs::path(b).filename().string());
        });
    lcl = LclUnitFolders(*newest, target);
  }
  unit_path_.push_back(NAVRO_SOURCE_DIR "/tests/pascal");
  unit_path_.insert(unit_path_.end(), lcl.begin(), lcl.end());
  std::string gtk2 = lcl[0] + "/gtk2";
  std::error_code ec;
  if (fs::exists(gtk2 + "/interfaces.ppu", ec)) gtk2_folder_ = gtk2;
}

std::string FreePascal::Gtk2Missing() const {
  if (!missing_.empty()) return missing_;
  if (gtk2_folder_.empty()) {
    return "the LCL's GTK2 widgetset is not installed beside " + unit_path_[1] +
           "; install lcl-gtk2-2.2";
  }
  return VirtualDisplay::Shared().missing();
}

ProcessOutput FreePascal::Compile(const std::string& dir, const std::string& source,
                                  const std::vector<std::string>& options,
                                  Widgetset widgetset) const {
  if (!missing_.empty()) return {-1, missing_};
  std::vector<std::string> unit_path = unit_path_;
  if (widgetset == Widgetset::kGtk2) {
    std::string missing = Gtk2Missing();
    if (!missing.empty()) return {-1, missing};
    unit_path[kWidgetsetFolder] = gtk2_folder_;
  }
  // No banner, hints, notes or progress lines: what remains are the
  // warnings and errors a test shows when it fails.
  std::vector<std::string> args = {"-l-", "-vh-n-i-", "-Mdelphi", "-FU" + dir, "-FE" + dir};
  for (const auto& folder : unit_path) args.push_back("-Fu" + folder);
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(source);
  return RunProcess(fpc_, args, dir);
}

ProgramOutput FreePascal::CompileAndRun(const std::string& dir, const std::string& source,
                                        const std::vector<std::string>& options,
                                        Widgetset widgetset) const {
  ProgramOutput result;
  result.compile = Compile(dir, source, options, widgetset);
  if (result.compile.exit_code != 0) return result;
  std::string program = dir + "/" + fs::path(source).stem().string();
  result.run = RunProcess(program, {}, dir,
                          widgetset == Widgetset::kGtk2 ? VirtualDisplay::Shared().name() : "",
                          kProgramTime);
  return result;
}

const std::string& FreePascal::parser_missing() const {
  std::call_once(parser_built_, [this] { BuildParser(); });
  return parser_missing_;
}

void FreePascal::BuildParser() const {
  if (!compiler_missing_.empty()) {
    parser_missing_ = compiler_missing_;
    return;
  }
  const std::string source = NAVRO_SOURCE_DIR "/tests/pascal/parseunit.pas";
  std::string text;
  try {
    text = ReadFile(source);
  } catch (const std::exception& e) {
    parser_missing_ = std::string("the grammar judge is not readable: ") + e.what();
    return;
  }
  // The executable is named by its source and compiler, so that an edit of
  // either builds it anew, and tests that run at the same time never see a
  // half-written one: each compiles in a folder of its own and renames the
  // result into place, which is atomic.
  char key[32];
  std::snprintf(key, sizeof key, "%016zx", std::hash<std::string>{}(fpc_ + '\n' + text));
  const fs::path cache = fs::path(NAVRO_BINARY_DIR) / "tests" / "pascal-judge";
  const fs::path judge = cache / (std::string("parseunit-") + key);
  std::error_code ec;
  if (!IsExecutableFile(judge.string())) {
    const fs::path work = cache / ("build-" + std::to_string(::getpid()));
    fs::create_directories(work, ec);
    ProcessOutput built =
        RunProcess(fpc_, {"-l-", "-vh-n-i-", "-FU" + work.string(), "-FE" + work.string(), source},
                   work.string());
    if (built.exit_code == 0) fs::rename(work / "parseunit", judge, ec);
    fs::remove_all(work, ec);
    if (built.exit_code != 0) {
      std::string error = FirstError(built.output);
      bool no_library = false;
      for (const char* unit : {"PasTree", "PScanner", "PParser"}) {
        no_library |= error.find(std::string("Can't find unit ") + unit + " ") != std::string::npos;
      }
      parser_missing_ =
          no_library
              ? "Free Pascal's parser library fcl-passrc is missing (install fp-units-fcl): " +
                    error
              : "the grammar judge tests/pascal/parseunit.pas does not compile: " + error;
      return;
    }
    if (!IsExecutableFile(judge.string())) {
      parser_missing_ = "the grammar judge could not be kept as " + judge.string();
      return;
    }
  }
  parser_ = judge.string();
}

ProcessOutput FreePascal::ParseUnit(const std::string& file) const {
  const std::string& missing = parser_missing();
  if (!missing.empty()) return {-1, missing};
  return RunProcess(parser_, {file}, ".");
}

}  // namespace navro::testing
