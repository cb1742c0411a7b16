// The interface section's uses clause of a unit source: whether it names the
// unit Windows, which only the 32-bit compilers have (Delphi 1 has WinTypes
// and WinProcs in its place).
#ifndef UNITCONV_USES_CLAUSE_H_
#define UNITCONV_USES_CLAUSE_H_

#include <functional>
#include <string>
#include <string_view>

namespace navro {

class Stream;
struct PascalToken;

// The entries of a uses clause, read token by token after "uses": each
// entry is a dotted name (Winapi.Windows), perhaps followed by "in 'file'".
class UsesEntryReader {
 public:
  // Takes the next token; true when it ends an entry (a "," or the ";"),
  // whose name is then name() until the next call.
  bool Take(const PascalToken& token);
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  bool ended_ = false;          // the last token ended an entry
  bool name_complete_ = false;  // the entry's name is read; "in 'file'" may follow
};

// Reads `source` from its beginning, a first block and then more, calling
// `decide` with the text read so far and whether it is the whole source,
// until `decide` returns true or the source ends. Lets read errors pass.
void ReadUnitTop(Stream& source, const std::function<bool(std::string_view, bool)>& decide);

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
