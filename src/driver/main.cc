/*
 * Answers a request for help or the version and ends; otherwise runs one conversion and returns
 * its exit code.
 */
#include <iostream>

#include "driver/navro_job.h"
#include "driver/program_arguments.h"
#include "driver/program_options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args = navro::ProgramArguments(argc, argv);
  if (auto exit_code = navro::RunProgramOption(args, std::cout)) return *exit_code;
  return navro::RunNavro(args, navro::ProgramModuleName(argc, argv));
}
