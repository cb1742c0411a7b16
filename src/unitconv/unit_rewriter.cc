#include "unitconv/unit_rewriter.h"

namespace navro {

void ConvertUnit(const JobFields&) {}

}  // namespace navro
