/*
 * Puts Self in place of names that no longer exist. FindCodeUses finds the uses, those outside
 * methods or behind a qualifier are dropped, and each line left with a use is rebuilt once.
 */
#include "unitconv/self_reference.h"

#include <string>
#include <vector>

#include "common/case_folding.h"
#include "unitconv/code_uses.h"
#include "unitconv/pascal_lexer.h"

namespace navro {

int ReplaceSelfReferences(LineList& lines, std::string_view component_class, std::string_view name,
                          std::string_view second_name) {
  std::string_view names[2];
  size_t count = 0;
  for (std::string_view n : {name, second_name}) {
    // A repeated name is dropped so that no use is looked for twice, and Self so that it is not
    // counted as replaced by itself.
    if (n.empty() || SameTextAscii(n, "Self") || (count == 1 && SameTextAscii(n, names[0]))) {
      continue;
    }
    names[count++] = n;
  }
  std::vector<CodeUse> uses = FindCodeUses(lines, component_class, std::span(names, count));
  std::erase_if(
      uses, [](const CodeUse& u) { return !u.in_method || u.qualifier != CodeUse::kUnqualified; });
  std::string line;
  // Needs the uses in order of line and column, since `done` only moves forward through the old
  // line.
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
