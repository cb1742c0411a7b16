#include "unitconv/self_reference.h"

#include <string>
#include <vector>

#include "common/case_folding.h"
#include "unitconv/code_uses.h"
#include "unitconv/pascal_lexer.h"

namespace navro {

namespace {

// True when `word` stands in `line` in any letter case, not as part of a
// longer identifier.
bool HoldsWord(std::string_view line, std::string_view word) {
  for (size_t at = FindIgnoringCase(line, word); at != std::string_view::npos;
       at = FindIgnoringCase(line, word, at + 1)) {
    size_t end = at + word.size();
    if ((at == 0 || !IsIdentifierByte(line[at - 1])) &&
        (end == line.size() || !IsIdentifierByte(line[end]))) {
      return true;
    }
  }
  return false;
}

}  // namespace

int ReplaceSelfReferences(LineList& lines, std::string_view component_class, std::string_view name,
                          std::string_view second_name) {
  std::string_view names[2];
  size_t count = 0;
  for (std::string_view n : {name, second_name}) {
    if (n.empty() || SameTextAscii(n, "Self") || (count == 1 && SameTextAscii(n, names[0]))) {
      continue;
    }
    names[count++] = n;
  }
  // Most units never name the component: a plain search settles that at a
  // fraction of the cost of reading the tokens.
  bool named = false;
  for (int i = 0, n = lines.Count(); i < n && !named; ++i) {
    for (size_t k = 0; k < count && !named; ++k) named = HoldsWord(lines.Get(i), names[k]);
  }
  if (!named) return 0;
  std::vector<CodeUse> uses = FindCodeUses(lines, component_class, std::span(names, count));
  std::erase_if(
      uses, [](const CodeUse& u) { return !u.in_method || u.qualifier != CodeUse::kUnqualified; });
  std::string line;
  for (size_t i = 0; i < uses.size();) {
    int index = uses[i].line;
    std::string_view old = lines.Get(index);
    line.clear();
    size_t done = 0;
    for (; i < uses.size() && uses[i].line == index; ++i) {
      line.append(old.substr(done, uses[i].column - done)).append("Self");
      done = uses[i].column + uses[i].length;
    }
    line.append(old.substr(done));
    lines.Put(index, line);
  }
  return static_cast<int>(uses.size());
}

}  // namespace navro
