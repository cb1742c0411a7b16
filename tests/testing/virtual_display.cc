/*
 * Starts an Xvfb server for the test process and learns its display number through a pipe. The
 * constructor forks, then reads from the pipe until a line end or a deadline, and leaves either a
 * display name or the reason why there is none. Stopping asks the server to end, kills it if it
 * lingers, and collects its exit status.
 */
#include "testing/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "testing/test_util.h"

namespace navro::testing {

namespace {

// How long the server may take to tell its display number, and to end.
constexpr int kStartMilliseconds = 20000;
constexpr auto kStopTime = std::chrono::seconds(5);

}  // namespace

const VirtualDisplay& VirtualDisplay::Shared() {
  static const VirtualDisplay display;
  return display;
}

VirtualDisplay::VirtualDisplay() {
  std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) {
    missing_ = "Xvfb is not on PATH; install xvfb";
    return;
  }
  int fds[2];
  if (::pipe(fds) != 0) {
    missing_ = "no pipe for Xvfb";
    return;
  }
  // The server writes the number of the display it found free, and a line
  // end, to the descriptor that -displayfd names.
  std::string fd = std::to_string(fds[1]);
  // The write end of the pipe has no close-on-exec flag, so the server inherits it under this same
  // number.
  std::vector<const char*> argv = {xvfb.c_str(), "-displayfd", fd.c_str(),     "-nolisten", "tcp",
                                   "-screen",    "0",          "1280x1024x24", nullptr};
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    // The server goes with the test process, however that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would come; a changed parent id
    // reveals that.
    if (::getppid() != parent) ::_exit(127);
    ::close(fds[0]);
    int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) {
      ::_exit(127);
    }
    ::execv(argv[0], const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    missing_ = "Xvfb could not be started";
    return;
  }
  pid_ = pid;
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMilliseconds);
  // Each poll gets only the time left, so slow single bytes cannot stretch the total wait. The
  // parent has closed its write end, so a server that dies early shows up as end of file, not as a
  // timeout.
  while (number.empty() || number.back() != '\n') {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd wait = {fds[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    if (::read(fds[0], &c, 1) != 1) break;
    number += c;
  }
  ::close(fds[0]);
  // A lone line end has size 1 and is refused; "99" with its line end becomes ":99".
  if (number.size() < 2 || number.back() != '\n') {
    Stop();
    missing_ = "Xvfb did not start a display";
    return;
  }
  number.pop_back();
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() { Stop(); }

void VirtualDisplay::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + kStopTime;
  int status = 0;
  // WNOHANG returns 0 while the server still runs; its process id or an error ends the loop.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Makes a later call return at once: after a failed start the destructor calls this again, and
  // the old id may by then belong to another process.
  pid_ = -1;
}

}  // namespace navro::testing
