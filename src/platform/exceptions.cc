#include "platform/exceptions.h"

namespace navro {

// Not inlined, so that the return address is the place that raised.
[[gnu::noinline]] Exception::Exception(const std::string& message)
    : std::runtime_error(message), address_(__builtin_return_address(0)) {}

void Abort() { throw EAbort("Operation aborted"); }

}  // namespace navro
