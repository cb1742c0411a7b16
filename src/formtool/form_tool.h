// navro-form's runs: form files to text, to binary, or checked, with each
// output written whole or not at all.
#ifndef FORMTOOL_FORM_TOOL_H_
#define FORMTOOL_FORM_TOOL_H_

#include <ostream>

#include "formtool/form_tool_options.h"

namespace navro {

class Stream;

// Where a run reads "-", writes what goes to standard output (a conversion
// without -o, the usage and version texts, check's reports) and its messages.
struct FormToolStreams {
  Stream& input;
  Stream& output;
  bool output_is_terminal = false;
  std::ostream& errors;
};

// Runs `options` and returns the exit code: 0 when every form file was
// converted or checked, 1 when any failed. Each failure is reported on
// `errors` as "navro-form: FILE: message" (form text errors name their line)
// and the remaining files are still done. An output file is replaced only
// by a complete conversion; a failed one leaves no file behind.
int RunFormTool(const FormToolOptions& options, FormToolStreams& streams);

}  // namespace navro

#endif  // FORMTOOL_FORM_TOOL_H_
