// The interface section's uses clause of a unit source: whether it names the
// unit Windows, which only the 32-bit compilers have (Delphi 1 has WinTypes
// and WinProcs in its place).
#ifndef UNITCONV_USES_CLAUSE_H_
#define UNITCONV_USES_CLAUSE_H_

#include <string_view>

namespace navro {

class Stream;

enum class UsesAnswer { kNamed, kNotNamed, kUndecided };

// Whether the uses clause that directly follows the word "interface" in the
// unit source `text` names Windows (any letter case; also by its scoped name
// Winapi.Windows). Comments ({...}, (*...*), //...), compiler directives and
// string literals are skipped, so a unit named only inside a directive or a
// comment does not count, while one between two directives does. A uses
// clause of the implementation section does not count, and a unit without
// an interface uses clause names nothing. A Ctrl-Z ends the text.
// kUndecided: `text` ends before the answer is known and `complete` is false
// (it is the beginning of a longer source). A complete text is never
// undecided.
UsesAnswer InterfaceUsesWindows(std::string_view text, bool complete);

// The same for the whole source read from `source`, of which no more is read
// than the answer needs. Lets the stream's read errors pass.
bool InterfaceUsesWindows(Stream& source);

}  // namespace navro

#endif  // UNITCONV_USES_CLAUSE_H_
