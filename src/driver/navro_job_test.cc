/*
 * Checks the wording of the unhandled-exception report without showing a box, looking only at
 * parts that do not depend on the pointer size.
 */
#include "driver/navro_job.h"

#include <gtest/gtest.h>

namespace navro {
namespace {

TEST(UnhandledExceptionTextTest, AddsAFullStopOnlyWhenTheMessageLacksOne) {
  std::string text = UnhandledExceptionText("EFCreateError", "navro", reinterpret_cast<void*>(0x1A2B),
                                            "Cannot create file x.pas");
  EXPECT_EQ(text.substr(0, 33), "Exception EFCreateError in\nmodule");
  EXPECT_NE(text.find("navro at "), std::string::npos);
  // The number of leading zeros varies with the pointer size, so only the last digits are
  // compared.
  EXPECT_NE(text.find("1A2B.\nCannot create file x.pas.\n"), std::string::npos);
  EXPECT_NE(UnhandledExceptionText("E", "m", nullptr, "Done.").find("\nDone.\n"),
            std::string::npos);
  EXPECT_EQ(UnhandledExceptionText("E", "m", nullptr, "").substr(0, 20), "Exception E in\nmodul");
  // With no message its line stays empty, so two line feeds follow the address's full stop.
  EXPECT_NE(UnhandledExceptionText("E", "m", nullptr, "").find(".\n\n"), std::string::npos);
}

TEST(UnhandledExceptionTextTest, CutsTheClassNameTo31Characters) {
  std::string text = UnhandledExceptionText(std::string(40, 'E'), "m", nullptr, "x");
  // No run of 32 may remain, while the next check wants 31 directly before the word in.
  EXPECT_EQ(text.find(std::string(32, 'E')), std::string::npos);
  EXPECT_NE(text.find(std::string(31, 'E') + " in"), std::string::npos);
}

}  // namespace
}  // namespace navro
