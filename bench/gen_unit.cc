// gen_unit: writes a generated form unit of a given number of lines, for the
// benchmarks; it matches the forms that gen_form writes.
//
// Usage: gen_unit LINES UNIT_FILE
//   the unit's name is the file name without folder and extension
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/unit_generator.h"

int main(int argc, char** argv) {
  int lines = argc == 3 ? std::atoi(argv[1]) : 0;
  if (lines <= 0) {
    std::cerr << "usage: gen_unit LINES UNIT_FILE\n";
    return 2;
  }
  std::string path = argv[2];
  std::string name = path.substr(path.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  std::string text = navro::bench::GenerateUnit(name, lines);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) {
    std::cerr << "gen_unit: cannot write " << path << "\n";
    return 1;
  }
  std::cout << path << ": " << text.size() << " bytes\n";
  return 0;
}
