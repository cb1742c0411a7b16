// The exception classes of the program. Every failure that is not a reported
// abort travels as one of these to the run sequence, which shows the class
// name and message in the unhandled-exception report.
#ifndef PLATFORM_EXCEPTIONS_H_
#define PLATFORM_EXCEPTIONS_H_

#include <stdexcept>
#include <string>

namespace navro {

// Root of the hierarchy; the one type the run sequence catches.
class Exception : public std::runtime_error {
 public:
  // Records the address of the code that constructed it (the raise site).
  explicit Exception(const std::string& message);
  virtual const char* ClassName() const { return "Exception"; }
  const void* Address() const { return address_; }

 private:
  const void* address_;
};

#define NAVRO_DECLARE_EXCEPTION(Name, Base)                     \
  class Name : public Base {                                    \
   public:                                                      \
    using Base::Base;                                           \
    const char* ClassName() const override { return #Name; }    \
  }

// The silent abort: the user has been told already, nothing more is shown.
NAVRO_DECLARE_EXCEPTION(EAbort, Exception);
// An index outside a line list.
NAVRO_DECLARE_EXCEPTION(EListError, Exception);
// File and stream trouble.
NAVRO_DECLARE_EXCEPTION(EStreamError, Exception);
NAVRO_DECLARE_EXCEPTION(EFOpenError, EStreamError);
NAVRO_DECLARE_EXCEPTION(EFCreateError, EStreamError);
NAVRO_DECLARE_EXCEPTION(EReadError, EStreamError);
NAVRO_DECLARE_EXCEPTION(EWriteError, EStreamError);
// The bytes were read but are not a resource of the expected kind.
NAVRO_DECLARE_EXCEPTION(EInvalidImage, EStreamError);
// Form text that breaks a rule of the reader.
NAVRO_DECLARE_EXCEPTION(EParserError, Exception);
// A value text that is no valid number.
NAVRO_DECLARE_EXCEPTION(EConvertError, Exception);

#undef NAVRO_DECLARE_EXCEPTION

// Raises the silent abort.
[[noreturn]] void Abort();

}  // namespace navro

#endif  // PLATFORM_EXCEPTIONS_H_
