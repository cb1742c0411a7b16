// The conversion job and the run sequence: one job per run, three stages in
// order, and the exit code that tells how the run ended.
#ifndef DRIVER_NAVRO_JOB_H_
#define DRIVER_NAVRO_JOB_H_

#include <string>
#include <vector>

#include "common/conversion_job.h"

namespace navro {

class TNAVRO : public JobFields {
 public:
  // Checks the arguments and files; may ask before the target is replaced.
  void CheckParams();
  // With --ancestor: reads the ancestor's component unit and the objects its
  // resources hold; reports and aborts when it has no component class with
  // a resource or its resource is missing.
  void ReadAncestor();
  // Looks whether the source unit is for a 32-bit compiler (unless an option
  // chose the format), then writes the component's resource file and fills
  // the four class fields.
  void ConvertForm();
  // Writes the component unit and shows the summary.
  void ConvertUnit();

  // Set when the options before the unit names were wrong; CheckParams then
  // shows the syntax message.
  bool BadOptions = false;
};

// Exit codes of a run.
constexpr int kExitGood = 0;
constexpr int kExitFailure = 1;   // the unhandled-exception report was shown
constexpr int kExitReported = 2;  // a stage reported a problem and aborted

// Runs one conversion with the program's arguments (without the program's own
// name) and returns the exit code. `module_name` names the program in the
// unhandled-exception report.
int RunNavro(const std::vector<std::string>& args, const std::string& module_name);

// The text of the unhandled-exception report.
std::string UnhandledExceptionText(const std::string& class_name, const std::string& module_name,
                                   const void* address, const std::string& message);

}  // namespace navro

#endif  // DRIVER_NAVRO_JOB_H_
