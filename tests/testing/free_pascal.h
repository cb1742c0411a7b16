// Free Pascal with the LCL as a judge of generated units: finds the compiler
// and the LCL's compiled units (the nogui widgetset, and the GTK2 one where it
// is installed), compiles a Delphi-mode unit or program in a folder, and runs
// a compiled program (a GTK2 one on a virtual display of its own). The stand-in units of
// tests/pascal take the place of Delphi-only units (Windows, WinTypes, ...).
// Free Pascal's parser library (fcl-passrc) judges the grammar of a unit
// alone, without the LCL.
#ifndef TESTS_TESTING_FREE_PASCAL_H_
#define TESTS_TESTING_FREE_PASCAL_H_

#include <mutex>
#include <string>
#include <vector>

namespace navro::testing {

struct ProcessOutput {
  int exit_code = -1;  // -1 when the process could not start or died from a signal
  std::string output;  // standard output and standard error, interleaved
};

struct ProgramOutput {
  ProcessOutput compile;
  ProcessOutput run;  // exit code -1 and no output when the compile failed
};

// The LCL's widgetset a program is built with: nogui has no windows, timers or
// canvases; GTK2 has them all, and its programs need an X display.
enum class Widgetset { kNogui, kGtk2 };

class FreePascal {
 public:
  // The compiler and the LCL of this machine, looked up on the first call.
  // The environment can point elsewhere: NAVRO_FPC names the compiler (else
  // `fpc` on PATH), NAVRO_LAZARUS_DIR the Lazarus folder that holds lcl/ and
  // components/ (else the newest of /usr/lib/lazarus/<version> and the like).
  static const FreePascal& Find();

  // Empty when the compiler and the LCL were found; otherwise the reason,
  // for GTEST_SKIP. Under valgrind it is never run.
  const std::string& missing() const { return missing_; }

  // Empty when programs can be built with the GTK2 widgetset and run: its
  // units are installed and a virtual display (Xvfb) runs, started on the
  // first call; otherwise the reason.
  std::string Gtk2Missing() const;

  // Compiles `source` (a file name in `dir`) in Delphi mode with the LCL and
  // the stand-in units on the unit path; compiled units and programs go to
  // `dir`. `options` are passed on to fpc before the file name. fpc looks up
  // `{$R *.RES}` with the extension as written, so on a case-sensitive file
  // system the caller provides a file of that spelling.
  ProcessOutput Compile(const std::string& dir, const std::string& source,
                        const std::vector<std::string>& options = {},
                        Widgetset widgetset = Widgetset::kNogui) const;

  // Compiles program `source` as Compile does and, when that succeeds, runs
  // the program in `dir` with standard input /dev/null; a GTK2 program on the
  // virtual display. A program that runs longer than a minute is stopped and
  // fails (exit code -1).
  ProgramOutput CompileAndRun(const std::string& dir, const std::string& source,
                              const std::vector<std::string>& options = {},
                              Widgetset widgetset = Widgetset::kNogui) const;

  // The folders fpc is given with -Fu: the stand-ins, the LCL, its nogui
  // widgetset and LazUtils.
  const std::vector<std::string>& unit_path() const { return unit_path_; }

  // Empty when the grammar judge runs: tests/pascal/parseunit.pas, which
  // needs the compiler and fcl-passrc but not the LCL, compiled on the first
  // call into the build tree and kept there for later runs. Otherwise the
  // reason, for GTEST_SKIP.
  const std::string& parser_missing() const;

  // Parses the unit `file` (a path) with Free Pascal's parser in Delphi mode,
  // without loading the units it uses: exit code 0 when its grammar holds,
  // else 1 and the parser's message, which names the line.
  ProcessOutput ParseUnit(const std::string& file) const;

 private:
  FreePascal();
  void BuildParser() const;

  std::string fpc_;
  std::vector<std::string> unit_path_;
  std::string gtk2_folder_;  // the GTK2 widgetset's units; empty when not installed
  std::string missing_;
  // The compiler itself is missing, or must not run: nothing is judged.
  std::string compiler_missing_;

  mutable std::once_flag parser_built_;
  mutable std::string parser_;  // the judge's executable
  mutable std::string parser_missing_;
};

}  // namespace navro::testing

#endif  // TESTS_TESTING_FREE_PASCAL_H_
