/*
 * Works out which entry of a form unit's uses clause gives way to the ancestor form's component
 * unit and which others name form units further up, and takes bare inherited calls out of a method
 * body. The plan climbs from unit to unit on disk: each unit found supplies the classes in which
 * the next parent is looked up and the uses clause through which that parent's own unit is found.
 * Planning only reads, while the removal changes the lines it is given. The remaining functions
 * word the review messages for these edits.
 */
#include "unitconv/ancestor_unit_edits.h"

#include <set>

#include "common/case_folding.h"
#include "unitconv/pascal_lexer.h"
#include "unitconv/tracked_lines.h"

namespace navro {

namespace {

const DeclaredClass* FindClass(const std::vector<DeclaredClass>& classes, std::string_view name) {
  for (const DeclaredClass& c : classes) {
    if (SameTextAscii(c.name, name)) return &c;
  }
  return nullptr;
}

bool IsFormRoot(std::string_view name) {
  return SameTextAscii(name, "TForm") || SameTextAscii(name, "TFrame");
}

// The entry of `clause` whose unit, beside the unit in `folder`, declares
// `wanted`; its classes go to `classes`.
int EntryDeclaring(const UsesClause& clause, const std::string& folder, std::string_view wanted,
                   std::vector<DeclaredClass>* classes, std::string* file) {
  // Entries with no file in the folder are passed over, and the first match in clause order wins.
  // The outputs are written only on a match, so the caller's values survive a -1.
  for (size_t i = 0; i < clause.entries.size(); ++i) {
    std::string found = FindUnitFile(folder, clause.entries[i].name);
    if (found.empty()) continue;
    std::vector<DeclaredClass> declared = InterfaceClassesOfFile(found);
    if (FindClass(declared, wanted) != nullptr) {
      *classes = std::move(declared);
      *file = found;
      return static_cast<int>(i);
    }
  }
  return -1;
}

UsesClause UsesOfFile(const std::string& file) {
  LineList lines;
  // A unit that cannot be loaded counts as one without a uses clause, so the climb ends there and
  // what was planned so far still stands.
  try {
    lines.LoadFromFile(file);
  } catch (const std::exception&) {
    return {};
  }
  return InterfaceUses(lines);
}

}  // namespace

AncestorUsesPlan PlanAncestorUses(const UsesClause& clause,
                                  const std::vector<DeclaredClass>& classes,
                                  std::string_view form_class, const std::string& folder,
                                  size_t levels) {
  AncestorUsesPlan plan;
  const DeclaredClass* form = FindClass(classes, form_class);
  if (form == nullptr) return plan;
  std::vector<DeclaredClass> level_classes;
  std::string file;
  plan.replaced = EntryDeclaring(clause, folder, form->parent, &level_classes, &file);
  if (plan.replaced < 0) return plan;

  // The form classes further up, each declared by a unit its descendant's
  // unit names, as far as component units mirror them.
  std::set<std::string> above;  // upper-cased
  std::string parent = form->parent;
  std::set<std::string> seen = {file};
  // The form's direct parent is the first level and is covered by the replaced entry, so 3 levels
  // allow at most two more classes and 1 level allows none.
  for (size_t level = 1; level < levels; ++level) {
    const DeclaredClass* declared = FindClass(level_classes, parent);
    if (declared == nullptr || IsFormRoot(declared->parent)) break;
    parent = declared->parent;
    // The name is kept before its unit is looked for, so an entry of the form's own clause can
    // still match it when the climb stops just below.
    above.insert(UpperCase(parent));
    std::vector<DeclaredClass> next_classes;
    std::string next_file;
    if (EntryDeclaring(UsesOfFile(file), FolderOf(file), parent, &next_classes, &next_file) < 0 ||
        !seen.insert(next_file).second) {
      break;
    }
    level_classes = std::move(next_classes);
    file = next_file;
  }
  if (above.empty()) return plan;
  for (size_t i = 0; i < clause.entries.size(); ++i) {
    if (static_cast<int>(i) == plan.replaced) continue;
    std::string found = FindUnitFile(folder, clause.entries[i].name);
    if (found.empty()) continue;
    for (const DeclaredClass& declared : InterfaceClassesOfFile(found)) {
      if (above.count(UpperCase(declared.name)) != 0) {
        plan.ancestor_form_units.push_back(static_cast<int>(i));
        break;
      }
    }
  }
  return plan;
}

int RemoveInheritedCalls(LineList& body, int from) {
  struct Removal {
    int line;
    size_t begin, end;
  };
  // Places are only collected while the lexer reads, and the lines are edited afterwards, so each
  // recorded line and column refers to the unchanged text.
  std::vector<Removal> removals;
  PascalLexer lexer(body, from);
  PascalToken token, next;
  lexer.Next(&token);
  bool statement_start = true;  // the block's first statement starts here
  int removed = 0;
  while (token.kind != PascalToken::kEnd) {
    lexer.Next(&next);
    bool alone = statement_start && token.IsKeyword("inherited") &&
                 (next.IsSymbol(';') || next.IsKeyword("end") || next.kind == PascalToken::kEnd);
    if (alone) {
      ++removed;
      Removal removal{token.line, token.column, token.column + token.text.size()};
      if (next.IsSymbol(';') && next.line == token.line) removal.end = next.column + 1;
      removals.push_back(removal);
      // A ";" on a later line needs a removal of its own, since a removal covers one line; the
      // statement still counts once in the result.
      if (next.IsSymbol(';') && next.line != token.line) {
        removals.push_back({next.line, next.column, next.column + 1});
      }
    }
    // Only where a statement stands by itself: after "then" or "do" the
    // statement belongs to the one around it.
    statement_start = token.IsSymbol(';') || token.IsKeyword("begin") || token.IsKeyword("try") ||
                      token.IsKeyword("finally") || token.IsKeyword("except") ||
                      token.IsKeyword("repeat");
    token = next;
  }
  // From the last to the first, so that the places before stay where they
  // were read.
  for (auto it = removals.rbegin(); it != removals.rend(); ++it) {
    std::string line(body.Get(it->line));
    line.erase(it->begin, it->end - it->begin);
    // A line holding two calls is written back after the first erasure and deleted only once the
    // second leaves it blank.
    if (IsBlank(line)) {
      body.Delete(it->line);
    } else {
      body.Put(it->line, line);
    }
  }
  return removed;
}

std::string AddedUnitReview(std::string_view unit_name) {
  return std::string(unit_name) + " added; the ancestor form's unit may still be named here";
}

std::string AncestorFormUnitReview(std::string_view entry) {
  return std::string(entry) + " is the form unit of an ancestor; name its component unit instead";
}

std::string RemovedInheritedReview(std::string_view handler, bool destructor) {
  return "inherited call in " + std::string(handler) + " removed: the ancestor's " +
         (destructor ? "destructor" : "constructor") + " runs its own, " +
         (destructor ? "after" : "before") + " this level's resource is read";
}

}  // namespace navro
