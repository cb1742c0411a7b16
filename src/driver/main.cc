#include "driver/program_arguments.h"
#include "driver/navro_job.h"

int main(int argc, char** argv) {
  return navro::RunNavro(navro::ProgramArguments(argc, argv), navro::ProgramModuleName(argc, argv));
}
