// gen_form: writes a generated form of a given size as a form file and as
// its form text, for the benchmarks.
//
// Usage: gen_form SIZE FORM_FILE FORM_TEXT [later|strings]
//   SIZE     bytes of form file, with an optional K or M suffix (64M)
//   later    a form of the 32-bit versions: collections, wide strings, flags
//   strings  a Delphi 1 form of strings and string lists, without binary data
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/form_generator.h"

namespace {

bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// "64M", "16K" or a plain number of bytes; 0 when the text is no size.
size_t ParseSize(const std::string& text) {
  char* end = nullptr;
  unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  std::string suffix(end);
  if (suffix == "K" || suffix == "k") return value << 10;
  if (suffix == "M" || suffix == "m") return value << 20;
  return suffix.empty() ? value : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc == 5 ? argv[4] : "";
  const bool later = kind == "later", strings = kind == "strings";
  if ((argc != 4 && !later && !strings) || ParseSize(argv[1]) == 0) {
    std::cerr << "usage: gen_form SIZE[K|M] FORM_FILE FORM_TEXT [later|strings]\n";
    return 2;
  }
  navro::bench::GeneratedForm form = navro::bench::GenerateForm(
      ParseSize(argv[1]), later     ? navro::bench::FormVersion::kLater
                          : strings ? navro::bench::FormVersion::kStrings
                                    : navro::bench::FormVersion::kDelphi1);
  if (!WriteWhole(argv[2], form.form_file) || !WriteWhole(argv[3], form.form_text)) {
    std::cerr << "gen_form: cannot write " << argv[2] << " or " << argv[3] << "\n";
    return 1;
  }
  std::cout << argv[2] << ": " << form.form_file.size() << " bytes, " << form.components
            << " components; " << argv[3] << ": " << form.form_text.size() << " bytes\n";
  return 0;
}
