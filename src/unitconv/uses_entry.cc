#include "unitconv/uses_entry.h"

#include <string>

#include "common/case_folding.h"
#include "unitconv/pascal_lexer.h"

namespace navro {

UsesPlace FindInterfaceUses(const LineList& lines, std::string_view unit) {
  UsesPlace place;
  PascalLexer lexer(lines, 0);
  PascalToken token;
  do {
    lexer.Next(&token);
    if (token.kind == PascalToken::kEnd) return place;
  } while (!token.IsKeyword("interface"));
  lexer.Next(&token);
  if (!token.IsKeyword("uses")) return place;
  place.has_clause = true;

  // Each entry is a dotted name, perhaps followed by "in 'file'".
  std::string scoped = "Vcl.";
  scoped.append(unit);
  std::string name;
  bool name_complete = false;
  for (lexer.Next(&token); token.kind != PascalToken::kEnd; lexer.Next(&token)) {
    bool clause_ends = token.IsSymbol(';');
    if (clause_ends || token.IsSymbol(',')) {
      if (SameTextAscii(name, unit) || SameTextAscii(name, scoped)) place.names_unit = true;
      if (clause_ends) {
        place.clause_end = {token.line, token.column};
        return place;
      }
      name.clear();
      name_complete = false;
    } else if (!name_complete && token.kind == PascalToken::kIdentifier &&
               (name.empty() || name.back() == '.')) {
      name.append(token.Name());
    } else if (!name_complete && token.IsSymbol('.') && !name.empty() && name.back() != '.') {
      name.push_back('.');
    } else {
      name_complete = true;
    }
  }
  return place;
}

}  // namespace navro
