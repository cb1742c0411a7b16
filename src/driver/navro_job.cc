#include "driver/navro_job.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <new>

#include "common/short_string.h"
#include "driver/program_options.h"
#include "formconv/component_extraction.h"
#include "formconv/form_file.h"
#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/message_box.h"
#include "unitconv/form_directives.h"
#include "unitconv/frame_classes.h"
#include "unitconv/unit_rewriter.h"
#include "unitconv/uses_clause.h"

namespace navro {

namespace {

// Whether the source unit's interface uses clause names Windows. A unit that
// cannot be opened decides nothing here: the unit stage reports it when it
// reads the unit, after the resource is written, as it always has.
bool SourceUsesWindows(const std::string& source_unit) {
  try {
    FileStream unit(source_unit, FileStream::kOpenRead);
    return InterfaceUsesWindows(unit);
  } catch (const EFOpenError&) {
    return false;
  }
}

// The classes that the source unit's interface derives from TFrame; none when
// the unit cannot be opened (the unit stage reports that later).
std::vector<std::string> SourceFrameClasses(const std::string& source_unit) {
  try {
    FileStream unit(source_unit, FileStream::kOpenRead);
    return InterfaceFrameClasses(unit);
  } catch (const EFOpenError&) {
    return {};
  }
}

// Fills the digits from the right, four bits at a time, over a string of zeros, so the width is
// fixed: 0x1A2B gives 0000000000001A2B with 64-bit pointers.
std::string HexAddress(const void* address) {
  static const char kHex[] = "0123456789ABCDEF";
  auto value = reinterpret_cast<uintptr_t>(address);
  std::string out(sizeof(value) * 2, '0');
  for (size_t i = out.size(); i > 0; --i, value >>= 4) out[i - 1] = kHex[value & 15];
  return out;
}

void ShowUnhandled(const std::string& class_name, const std::string& module_name,
                   const void* address, const std::string& message) {
  ShowMessageBox(UnhandledExceptionText(class_name, module_name, address, message),
                 "Application Error", kMbSystemModal | kMbIconError, LineBreak::kLineFeed);
}

// Whether the source unit loads a Lazarus form or its own Lazarus resource
// file in any branch. A unit that cannot be read decides nothing, as above.
bool SourceLoadsLazarusForm(const std::string& source_unit) {
  try {
    FileStream unit(source_unit, FileStream::kOpenRead);
    return LoadsLazarusForm(unit.ReadToEnd(), ChangeFileExt(ExtractFileName(source_unit), ""));
  } catch (const EFOpenError&) {
    return false;
  }
}

}  // namespace

void TNAVRO::ConvertForm() {
  // A form file damaged on its way here is told apart before the stage
  // writes anything: read as it is, it fails as an invalid stream.
  std::string form_file = FormFile.empty() ? ChangeFileExt(SourceUnit, ".dfm") : FormFile;
  RefuseConvertedFormFile(form_file);
  if (!ForcedFormat) UsesWindows = SourceUsesWindows(SourceUnit);
  if (WholeForm) FrameClasses = SourceFrameClasses(SourceUnit);
  LazarusUnit = IsLazarusFormFile(form_file) || SourceLoadsLazarusForm(SourceUnit);
  ::navro::ConvertForm(*this);
}

// The qualified name reaches the free function; the bare name would find this member.
void TNAVRO::ConvertUnit() { ::navro::ConvertUnit(*this); }

std::string UnhandledExceptionText(const std::string& class_name, const std::string& module_name,
                                   const void* address, const std::string& message) {
  // The test for an empty message comes first because back() needs a character; an empty message
  // gets no full stop.
  const char* stop = (!message.empty() && message.back() != '.') ? "." : "";
  return Format("Exception %s in\nmodule %s at %s.\n%s%s\n",
                {Cap(class_name, 31), module_name, HexAddress(address), message, stop});
}

int RunNavro(const std::vector<std::string>& args, const std::string& module_name) {
  try {
    auto job = std::make_unique<TNAVRO>();
    ConversionOptions options = ParseConversionOptions(args);
    job->ForcedFormat = options.forced_format;
    if (options.valid && options.given_class) job->GivenClass = *options.given_class;
    if (options.valid && options.ancestor_unit) job->AncestorUnit = *options.ancestor_unit;
    // --ancestor makes the whole form the component.
    job->WholeForm = options.whole_form || options.ancestor_unit.has_value();
    job->BadOptions = !options.valid;
    auto arg = [&args, &options](size_t n) {
      n += options.first_name;
      return n <= args.size() ? args[n - 1] : std::string();
    };
    job->SourceUnit = arg(1);
    job->TargetUnit = arg(2);
    job->PaletteTab = Cap(arg(3));
    try {
      job->CheckParams();
      job->ReadAncestor();
      job->ConvertForm();
      job->ConvertUnit();
    } catch (const EAbort&) {
      return kExitReported;
    }
    return kExitGood;
  } catch (const Exception& e) {
    ShowUnhandled(e.ClassName(), module_name, e.Address(), e.what());
  } catch (const std::bad_alloc&) {
    ShowUnhandled("EOutOfMemory", module_name, nullptr, "Out of memory");
  } catch (const std::exception& e) {
    ShowUnhandled("Exception", module_name, nullptr, e.what());
  }
  return kExitFailure;
}

}  // namespace navro
