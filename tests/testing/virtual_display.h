// An X display of its own for the tests that run GUI programs: a virtual
// frame buffer server (Xvfb) on a display number that the server picks
// itself, so that parallel tests and other users of the machine never share
// or take one another's display.
#ifndef TESTS_TESTING_VIRTUAL_DISPLAY_H_
#define TESTS_TESTING_VIRTUAL_DISPLAY_H_

#include <sys/types.h>

#include <string>

namespace navro::testing {

class VirtualDisplay {
 public:
  // The display of this test process, started on the first call and stopped
  // when the process ends (the server also ends when the process dies).
  static const VirtualDisplay& Shared();

  // The display's name for DISPLAY (":N"), or empty when none could start.
  const std::string& name() const { return name_; }
  // Why no display started; empty when one runs.
  const std::string& missing() const { return missing_; }

  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

 private:
  VirtualDisplay();
  void Stop();

  pid_t pid_ = -1;
  std::string name_;
  std::string missing_;
};

}  // namespace navro::testing

#endif  // TESTS_TESTING_VIRTUAL_DISPLAY_H_
