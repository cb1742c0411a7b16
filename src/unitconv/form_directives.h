// The directives by which a form unit loads its form: the resource
// directive of Delphi ({$R *.DFM}) and of Lazarus ({$R *.lfm}), and the
// include of the unit's own Lazarus resource file ({$I unit.lrs}) that
// older Lazarus units place in their initialization section.
#ifndef UNITCONV_FORM_DIRECTIVES_H_
#define UNITCONV_FORM_DIRECTIVES_H_

#include <string_view>

namespace navro {

enum class FormDirective {
  kNone,
  kDelphiForm,       // {$R *.DFM}
  kLazarusForm,      // {$R *.lfm}
  kLazarusResource,  // {$I unit.lrs}, the unit's own
};

// What the directive `text` (the whole token, {$...} or (*$...*)) is to a
// unit whose file is named `unit_name` (without folder and extension). Names
// and extensions count in any letter case, blanks around the argument do not
// count; an include of another unit's ".lrs" is kNone: that file stays as
// the unit names it.
FormDirective ClassifyFormDirective(std::string_view text, std::string_view unit_name);

// True when the unit source `text` loads a Lazarus form in any branch of its
// conditionals: it holds, outside comments and strings, a directive that
// ClassifyFormDirective takes for kLazarusForm or kLazarusResource.
bool LoadsLazarusForm(std::string_view text, std::string_view unit_name);

}  // namespace navro

#endif  // UNITCONV_FORM_DIRECTIVES_H_
