/*
 * Collects the uses of up to two names, keeps the unqualified ones inside methods, then splices
 * Self over them line by line. The splicing step filters nothing itself, so its caller must pass
 * only uses that may become Self.
 */
#include "unitconv/self_reference.h"

#include <string>
#include <vector>

#include "common/case_folding.h"
#include "unitconv/code_uses.h"
#include "unitconv/pascal_lexer.h"

namespace navro {

int ReplaceSelfReferences(LineList& lines, std::string_view component_class, std::string_view name,
                          std::string_view second_name,
                          std::vector<std::pair<int, size_t>>* name_selves) {
  std::string_view names[2];
  size_t count = 0;
  // When `name` is empty or Self, `second_name` gets index 0 and this stays 2, so its replacements
  // are not recorded as those of `name`.
  size_t name_index = 2;  // of `name` among the names looked for; 2 when it is not
  const std::string_view given[2] = {name, second_name};
  for (size_t g = 0; g < 2; ++g) {
    std::string_view n = given[g];
    if (n.empty() || SameTextAscii(n, "Self") || (count == 1 && SameTextAscii(n, names[0]))) {
      continue;
    }
    if (g == 0) name_index = count;
    names[count++] = n;
  }
  std::vector<CodeUse> uses = FindCodeUses(lines, component_class, std::span(names, count));
  std::erase_if(
      uses, [](const CodeUse& u) { return !u.in_method || u.qualifier != CodeUse::kUnqualified; });
  ReplaceUsesBySelf(lines, uses, name_index, name_selves);
  return static_cast<int>(uses.size());
}

void ReplaceUsesBySelf(LineList& lines, std::span<const CodeUse> uses, size_t name,
                       std::vector<std::pair<int, size_t>>* name_selves) {
  std::string line;
  // The uses must be sorted and must not overlap: the inner loop advances `i`, and `column - done`
  // is unsigned.
  for (size_t i = 0; i < uses.size();) {
    int index = uses[i].line;
    std::string_view old = lines.Get(index);
    line.clear();
    size_t done = 0;
    for (; i < uses.size() && uses[i].line == index; ++i) {
      line.append(old.substr(done, uses[i].column - done));
      if (name_selves != nullptr && uses[i].name == name) {
        // Taken before Self is appended: in "Panel1.Left := Panel1.Top" the second use moves from
        // column 15 to 13.
        name_selves->emplace_back(index, line.size());
      }
      line.append("Self");
      done = uses[i].column + uses[i].length;
    }
    line.append(old.substr(done));
    lines.Put(index, line);
  }
}

}  // namespace navro
