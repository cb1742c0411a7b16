// form_convert: runs one of navro's two form conversions on one input file,
// the way the benchmark's peer program runs its platform's conversions, so
// that the two are timed on the same footing.
//
// Usage: form_convert r2t|t2r file|mem INPUT OUTPUT
//   r2t   resource file (.dfm, .res) to form text; t2r the other way
//   file  on file streams, as the program itself runs them
//   mem   on memory streams loaded from and saved to the files
// Exit code 0 on success, 1 when the conversion fails (the exception's
// message goes to standard error), 2 for a bad command line.
#include <iostream>
#include <string>

#include "formconv/form_text.h"
#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"

namespace {

void Convert(const std::string& direction, navro::Stream& input, navro::Stream& output) {
  if (direction == "r2t") {
    navro::ObjectResourceToText(input, output);
  } else {
    navro::ObjectTextToResource(input, output);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string direction = argc == 5 ? argv[1] : "";
  std::string mode = argc == 5 ? argv[2] : "";
  if ((direction != "r2t" && direction != "t2r") || (mode != "file" && mode != "mem")) {
    std::cerr << "usage: form_convert r2t|t2r file|mem INPUT OUTPUT\n";
    return 2;
  }
  try {
    navro::FileStream input(argv[3], navro::FileStream::kOpenRead);
    if (mode == "file") {
      navro::FileStream output(argv[4], navro::FileStream::kCreate);
      Convert(direction, input, output);
    } else {
      navro::MemoryStream source(input.ReadToEnd());
      navro::MemoryStream target;
      Convert(direction, source, target);
      navro::FileStream output(argv[4], navro::FileStream::kCreate);
      output.Write(target.Bytes());
    }
  } catch (const navro::Exception& e) {
    std::cerr << "form_convert: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
