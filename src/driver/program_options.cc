/*
 * Answers a leading request for help or version by printing text, and otherwise reads the options
 * that stand before the unit names into a ConversionOptions. RunProgramOption looks at the first
 * argument alone and gives no exit code when a conversion is wanted. ParseConversionOptions then
 * walks the arguments from the left, notes each choice and leaves first_name at the index where
 * the unit names begin. Wrong options show no message here: they clear the valid flag, which
 * RunNavro turns into BadOptions for CheckParams to report.
 */
#include "driver/program_options.h"

#include <algorithm>
#include <string_view>

#include "common/case_folding.h"
#include "common/show_msg.h"

namespace navro {

// The literals join into one string, so each line carries its own line end. The limits told here,
// such as the 63 characters and the ban on --ancestor with --res16, are enforced by the code below
// and have to change together with it.
const char kUsageText[] =
    "Usage: navro [--res16 | --res32] [--class NAME] [--whole-form] [--ancestor UNIT]\n"
    "             <SourceUnit> <TargetUnit> [PaletteTab]\n"
    "       navro --help | --version\n"
    "\n"
    "Converts a Delphi form unit, SourceUnit.pas with its form file\n"
    "SourceUnit.dfm, into a component unit TargetUnit.pas and its resource file\n"
    "TargetUnit.res. The form file may be binary or text, of Delphi 1 or of a\n"
    "later version. The form's first component becomes the new component and\n"
    "the components after it become its children. With PaletteTab, the new unit\n"
    "registers the component on that page of the component palette. The source\n"
    "files are left untouched.\n"
    "\n"
    "TargetUnit.res is a 32-bit resource file, which the 32-bit compilers and\n"
    "Free Pascal link, when the interface section's uses clause of SourceUnit.pas\n"
    "names the unit Windows or the form file holds what only the 32-bit versions\n"
    "write; otherwise it is the 16-bit resource file that Delphi 1 links. The\n"
    "option --res16 or --res32, before the unit names, chooses the format instead.\n"
    "\n"
    "Lazarus form units convert too: SourceUnit.pp where there is no .pas, the\n"
    "form text SourceUnit.lfm where there is no .dfm. Such a unit, or one that\n"
    "loads {$R *.lfm} or its own .lrs, gets the 32-bit resource, {$R *.res} in\n"
    "place of each form directive and the line ends of its source.\n"
    "\n"
    "The new class is named T followed by the first component's name, unless\n"
    "--class NAME, before the unit names, names it: NAME is a Pascal identifier\n"
    "of at most 63 characters and no reserved word. It names the class, its\n"
    "resource and its registration; it must differ from the component's class,\n"
    "from the component's name and from the form variable's name.\n"
    "\n"
    "With --whole-form, before the unit names, the whole form becomes the\n"
    "component instead: a TPanel descendant, TForm1Panel for TForm1 (or --class\n"
    "NAME), that holds every component of the form where the form held it. It\n"
    "takes the form's client size, font, colour, hint, cursor, popup menu and\n"
    "mouse, drag and resize events; the form's caption, position, border, menu,\n"
    "KeyPreview, ActiveControl and window events (OnShow, OnClose, ...) are not\n"
    "carried. Every component stays a field of the class and the unit gets\n"
    "ExtCtrls in its uses clause. Use it when other controls sit beside the\n"
    "first component; without it the first component must hold the rest.\n"
    "\n"
    "A form that inherits from another form stores only what differs from it.\n"
    "Convert the top ancestor with --whole-form, then each descendant with\n"
    "--ancestor UNIT (it implies --whole-form; not with --res16), UNIT being the\n"
    "unit written for the level above: the new class derives from UNIT's class,\n"
    "whose constructor loads UNIT.res, and reads its own resource of differences\n"
    "over it. UNIT replaces the ancestor form's unit in the uses clause.\n"
    "\n"
    "After a good run, the places of the new unit to review by hand are listed\n"
    "on standard error as FILE:LINE: TEXT: members of forms used in its methods,\n"
    "the form's events and properties the component does not carry, and\n"
    "controls the first component cannot show.\n"
    "\n"
    "Every message is a box; before an existing TargetUnit.pas is replaced the\n"
    "program asks, and No is the default answer.\n"
    "\n"
    "Exit codes: 0 the component unit was written; 2 the run stopped after one\n"
    "of its own messages; 1 an unexpected error was reported.\n"
    "\n"
    "Example: navro unit1 panelx Samples\n"
    "  reads unit1.pas and unit1.dfm, writes panelx.pas and panelx.res.\n"
    "Example: navro --class TAddressPanel unit1 panelx Samples\n"
    "  the same, with the class TAddressPanel where the first gives TPanel1.\n"
    "Example: navro --whole-form unit1 panelx Samples\n"
    "  the class TForm1Panel = class(TPanel), holding Panel1 and Edit1.\n"
    "Example: navro --whole-form basedlg basecomp\n"
    "         navro --ancestor basecomp namedlg namecomp\n"
    "  TNameDialogPanel = class(TBaseDialogPanel), level by level.\n";

// Returns an exit code when the request was answered, or nullopt when the arguments are for a
// conversion. A --help or --version after the first place is not recognised here.
std::optional<int> RunProgramOption(const std::vector<std::string>& args, std::ostream& out) {
  if (args.empty()) return std::nullopt;
  if (args[0] == "--help") {
    out << kUsageText;
  } else if (args[0] == "--version") {
    out << kNavroCaption << '\n';
  } else {
    return std::nullopt;
  }
  // Flushing first brings out write errors still hidden in the buffer, so a full disk or closed
  // pipe gives 1 instead of 0.
  out.flush();
  return out ? 0 : 1;
}

namespace {

// The words Object Pascal reserves, each between blanks: none of them can
// name a class.
constexpr std::string_view kReservedWords =
    " AND ARRAY AS ASM BEGIN CASE CLASS CONST CONSTRUCTOR DESTRUCTOR DISPINTERFACE DIV "
    "DO DOWNTO ELSE END EXCEPT EXPORTS FILE FINALIZATION FINALLY FOR FUNCTION GOTO IF "
    "IMPLEMENTATION IN INHERITED INITIALIZATION INLINE INTERFACE IS LABEL LIBRARY MOD "
    "NIL NOT OBJECT OF OR OUT PACKED PROCEDURE PROGRAM PROPERTY RAISE RECORD REPEAT "
    "RESOURCESTRING SET SHL SHR STRING THEN THREADVAR TO TRY TYPE UNIT UNTIL USES VAR "
    "WHILE WITH XOR ";

// A form file's names hold at most 63 characters, and the class names the
// resource's root object.
constexpr size_t kMaxClassNameLength = 63;

// Plain ranges keep the test independent of the locale, so accented letters are refused. Digits
// are left out because they may only follow the first character.
bool IsIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// True for a name the generated unit can declare as its class: an ASCII
// identifier of at most 63 characters that is no reserved word.
bool IsUsableClassName(std::string_view name) {
  // The empty test has to come before name[0] is read.
  if (name.empty() || name.size() > kMaxClassNameLength || !IsIdentifierStart(name[0])) {
    return false;
  }
  for (char c : name) {
    if (!IsIdentifierStart(c) && !(c >= '0' && c <= '9')) return false;
  }
  // The blanks on both sides make only whole words match: "Type" becomes " Type " and is found,
  // while "Typed" is not. The loop above has already refused blanks, so a name cannot span two
  // words of the list.
  std::string word = " ";
  word.append(name).append(" ");
  return FindIgnoringCase(kReservedWords, word) == std::string_view::npos;
}

}  // namespace

// A wrong option does not end the walk; valid just stays false. For --class TFoo unit1 panelx,
// first_name ends at 2 and RunNavro takes args[2], unit1, as the source unit.
ConversionOptions ParseConversionOptions(const std::vector<std::string>& args) {
  ConversionOptions options;
  // A reference, so each step of the walk moves first_name itself.
  size_t& next = options.first_name;
  while (next < args.size()) {
    const std::string& arg = args[next];
    if (arg == "--class") {
      // The name is the next argument, whatever it holds.
      if (options.given_class || next + 1 == args.size() || !IsUsableClassName(args[next + 1])) {
        options.valid = false;
      }
      // Stored even when refused, so that a second --class is noticed as a repeat. RunNavro uses
      // the value only when valid is true.
      options.given_class = next + 1 < args.size() ? args[next + 1] : std::string();
      // With --class as the last argument this steps one past the end, which the std::min after
      // the loop brings back.
      next += 2;
      continue;
    }
    if (arg == "--ancestor") {
      // Only a missing, empty or repeated unit is refused here; ReadAncestor looks for the file
      // later. whole_form stays untouched, since RunNavro derives it from ancestor_unit, so giving
      // both options is accepted.
      if (options.ancestor_unit || next + 1 == args.size() || args[next + 1].empty()) {
        options.valid = false;
      }
      options.ancestor_unit = next + 1 < args.size() ? args[next + 1] : std::string();
      next += 2;
      continue;
    }
    if (arg == "--whole-form") {
      if (options.whole_form) options.valid = false;
      options.whole_form = true;
      ++next;
      continue;
    }
    ResourceFormat format;
    if (arg == "--res16") {
      format = ResourceFormat::k16Bit;
    } else if (arg == "--res32") {
      format = ResourceFormat::k32Bit;
    } else {
      // The first argument that is no known option ends the walk and counts as the source unit,
      // even if it begins with dashes. Options after it are not read as options.
      break;
    }
    // A second format option is refused even when it repeats the first.
    if (options.forced_format) options.valid = false;
    options.forced_format = format;
    ++next;
  }
  next = std::min(next, args.size());
  // Tested after the walk, so the two options clash in either order. Without a format option the
  // comparison is false.
  if (options.ancestor_unit && options.forced_format == ResourceFormat::k16Bit) {
    options.valid = false;
  }
  return options;
}

}  // namespace navro
