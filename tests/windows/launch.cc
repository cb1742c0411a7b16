// Test helper for the wine tests: starts one Windows process with the exact
// command line held in the environment variable NAVRO_COMMAND_LINE (blanks,
// tabs and quotes as they stand, which a shell and wine would rewrite), waits
// for it and ends with its exit code. Exit code 255 when it cannot start.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  DWORD size = ::GetEnvironmentVariableA("NAVRO_COMMAND_LINE", nullptr, 0);
  if (size == 0) {
    std::fputs("launch: NAVRO_COMMAND_LINE is not set\n", stderr);
    return 255;
  }
  std::string line(size, '\0');
  line.resize(::GetEnvironmentVariableA("NAVRO_COMMAND_LINE", line.data(), size));
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    std::fprintf(stderr, "launch: cannot start '%s' (error %lu)\n", line.c_str(), ::GetLastError());
    return 255;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 255;
  ::GetExitCodeProcess(process.hProcess, &exit_code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(exit_code);
}
