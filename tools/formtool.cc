// Developer tool: converts a binary form file to form text and back with the
// program's own conversions, so that test and example forms can be written as
// text and kept beside the binary files built from them.
//
//   navro_formtool to-text IN.dfm OUT.txt
//   navro_formtool to-binary IN.txt OUT.dfm
#include <cstdio>
#include <string>

#include "formconv/form_text.h"
#include "platform/exceptions.h"
#include "platform/file_stream.h"

namespace {

constexpr char kUsage[] =
    "Usage: navro_formtool to-text IN.dfm OUT.txt\n"
    "       navro_formtool to-binary IN.txt OUT.dfm\n"
    "Converts a form file (a resource holding a binary form stream) to form text, or form\n"
    "text to a form file.\n";

int Convert(const std::string& command, const std::string& in_name, const std::string& out_name) {
  navro::FileStream in(in_name, navro::FileStream::kOpenRead);
  navro::FileStream out(out_name, navro::FileStream::kCreate);
  try {
    if (command == "to-text") {
      navro::ObjectResourceToText(in, out);
    } else {
      navro::ObjectTextToResource(in, out);
    }
  } catch (const navro::Exception&) {
    // A half-written output would pass for a converted file.
    std::remove(out_name.c_str());
    throw;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (argc != 4 || (command != "to-text" && command != "to-binary")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    return Convert(command, argv[2], argv[3]);
  } catch (const navro::Exception& e) {
    std::fprintf(stderr, "navro_formtool: %s: %s\n", e.ClassName(), e.what());
    return 1;
  }
}
