#include "unitconv/uses_entry.h"

#include <string>

#include "common/case_folding.h"
#include "unitconv/pascal_lexer.h"
#include "unitconv/uses_clause.h"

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

  std::string scoped = "Vcl.";
  scoped.append(unit);
  UsesEntryReader entries;
  for (lexer.Next(&token); token.kind != PascalToken::kEnd; lexer.Next(&token)) {
    if (!entries.Take(token)) continue;
    if (SameTextAscii(entries.name(), unit) || SameTextAscii(entries.name(), scoped)) {
      place.names_unit = true;
    }
    if (token.IsSymbol(';')) {
      place.clause_end = {token.line, token.column};
      return place;
    }
  }
  return place;
}

}  // namespace navro
