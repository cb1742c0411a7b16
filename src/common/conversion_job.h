// The fields of the conversion job that the stages share. The driver's TNAVRO
// holds them; each stage reads and writes the ones it owns.
#ifndef COMMON_CONVERSION_JOB_H_
#define COMMON_CONVERSION_JOB_H_

#include <string>

namespace navro {

struct JobFields {
  std::string SourceUnit;      // the form unit's source; ".pas" once checked
  std::string TargetUnit;      // the component unit to write; ".pas" once checked
  std::string PaletteTab;      // palette page, at most 255 characters; may be empty
  std::string ComponentClass;  // "T" followed by the first component's name
  std::string AncestorClass;   // the first component's class
  std::string FormClass;       // the source form's class
  bool IsControl = false;      // the first component has a height
  bool LaterFormat = false;    // the form file holds what only the 32-bit versions write
};

}  // namespace navro

#endif  // COMMON_CONVERSION_JOB_H_
