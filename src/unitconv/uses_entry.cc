/*
 * Scans a unit's tokens once, from the top to the ";" that closes the uses clause right after
 * "interface", and gathers entry names with their source spans. The lookup for one unit runs that
 * same scan and then compares names, so both share its early exits. Running out of tokens is a
 * normal result: positions not reached stay unset.
 */
#include "unitconv/uses_entry.h"

#include "common/case_folding.h"
#include "unitconv/pascal_lexer.h"

namespace navro {

namespace {

SourcePos Start(const PascalToken& t) { return {t.line, t.column}; }
// Exclusive end: a 7-character token at column 3 ends at column 10.
SourcePos End(const PascalToken& t) { return {t.line, t.column + t.text.size()}; }

}  // namespace

UsesClause InterfaceUses(const LineList& lines) {
  UsesClause clause;
  PascalLexer lexer(lines, 0);
  PascalToken t;
  do {
    lexer.Next(&t);
    if (t.kind == PascalToken::kEnd) return clause;
  } while (!t.IsKeyword("interface"));
  lexer.Next(&t);
  if (!t.IsKeyword("uses")) return clause;
  clause.keyword = Start(t);
  UsesEntry entry;
  for (lexer.Next(&t); t.kind != PascalToken::kEnd; lexer.Next(&t)) {
    bool ends = t.IsSymbol(';');
    if (ends || t.IsSymbol(',')) {
      // Nothing is stored for an empty name, as between two commas.
      if (!entry.name.empty()) clause.entries.push_back(entry);
      entry = UsesEntry();
      if (ends) {
        clause.end = Start(t);
        return clause;
      }
    } else if (t.kind == PascalToken::kIdentifier && !t.IsKeyword("in") &&
               (entry.name.empty() || entry.name.back() == '.')) {
      if (entry.name.empty()) entry.span.begin = Start(t);
      // Winapi.Windows grows over three tokens; span.begin stays at the first.
      entry.name.append(t.Name());
      entry.span.end = End(t);
    } else if (t.IsSymbol('.') && !entry.name.empty() && entry.name.back() != '.') {
      entry.name.push_back('.');
    } else if (t.kind == PascalToken::kString && !entry.name.empty()) {
      entry.span.end = End(t);  // "in 'file'" belongs to the entry
    }
  }
  // The entry being read is dropped: "uses A, B" without ";" yields only A.
  return clause;  // never closed
}

UsesPlace FindInterfaceUses(const LineList& lines, std::string_view unit) {
  UsesClause clause = InterfaceUses(lines);
  UsesPlace place;
  // Tests the keyword alone, so an unclosed clause counts too.
  place.has_clause = clause.keyword.found();
  std::string scoped = "Vcl.";
  scoped.append(unit);
  for (const UsesEntry& entry : clause.entries) {
    if (SameTextAscii(entry.name, unit) || SameTextAscii(entry.name, scoped)) {
      place.names_unit = true;
    }
  }
  place.clause_end = clause.end;
  return place;
}

}  // namespace navro
