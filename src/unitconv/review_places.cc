#include "unitconv/review_places.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "common/case_folding.h"
#include "platform/format.h"
#include "unitconv/code_uses.h"
#include "unitconv/pascal_lexer.h"

namespace navro {

namespace {

// What forms have and controls lack, spelled as the list shows it.
constexpr std::string_view kFormMembers[] = {
    "Close",         "ShowModal",   "ModalResult", "Release",    "CloseQuery",
    "ActiveControl", "BorderStyle", "BorderIcons", "FormStyle",  "Position",
    "WindowState",   "Menu",        "KeyPreview",  "Icon",       "OnClose",
    "OnCloseQuery",  "OnShow",      "OnHide",      "OnActivate", "OnDeactivate"};
constexpr size_t kMemberCount = std::size(kFormMembers);

// The standard classes whose instances show no controls placed on them.
constexpr std::string_view kNoControlHolders[] = {
    "TLabel", "TImage", "TShape", "TBevel", "TPaintBox", "TSpeedButton", "TDBText", "TSplitter"};

bool IsMemberDeclarationWord(const PascalToken& t) {
  for (std::string_view word : {"procedure", "function", "property", "constructor", "destructor"}) {
    if (t.IsKeyword(word)) return true;
  }
  return false;
}

// The index of `t` in kFormMembers when it is one of them, else kMemberCount.
size_t MemberIndex(const PascalToken& t) {
  if (t.kind != PascalToken::kIdentifier) return kMemberCount;
  for (size_t i = 0; i < kMemberCount; ++i) {
    if (SameTextAscii(t.Name(), kFormMembers[i])) return i;
  }
  return kMemberCount;
}

struct ClassDeclaration {
  int header_line = -1;   // from 0; -1 when the unit declares no such class
  uint32_t declared = 0;  // the form members the class declares itself, by index
};

// The declaration of class `name` in the interface section of `lines`:
// "name = class", a body and its "end". A member is declared where it stands
// outside parentheses after procedure, function, property, constructor or
// destructor, or in front of the ":" or "," of a field list.
ClassDeclaration ReadClassDeclaration(const LineList& lines, std::string_view name) {
  ClassDeclaration result;
  PascalLexer lexer(lines, 0);
  PascalToken before, previous, token;
  for (lexer.Next(&token); token.kind != PascalToken::kEnd; lexer.Next(&token)) {
    if (token.IsKeyword("implementation")) return result;
    bool header = before.kind == PascalToken::kIdentifier && SameTextAscii(before.Name(), name) &&
                  previous.IsSymbol('=') && token.IsKeyword("class");
    before = previous;
    previous = token;
    if (!header) continue;
    lexer.Next(&token);
    // "class;" declares ahead and "class of" is a class reference.
    if (token.IsSymbol(';') || token.IsKeyword("of")) continue;
    result.header_line = before.line;
    int parentheses = 0, records = 0;
    size_t pending = kMemberCount;  // a member that a ":" or "," would declare
    for (; token.kind != PascalToken::kEnd; lexer.Next(&token)) {
      if (token.IsSymbol('(')) ++parentheses;
      if (token.IsSymbol(')')) --parentheses;
      if (parentheses > 0) continue;
      if (pending != kMemberCount && (token.IsSymbol(':') || token.IsSymbol(','))) {
        result.declared |= uint32_t{1} << pending;
      }
      pending = kMemberCount;
      if (token.IsKeyword("record")) ++records;
      if (token.IsKeyword("end") && records-- == 0) break;
      size_t member = MemberIndex(token);
      if (member != kMemberCount) {
        if (IsMemberDeclarationWord(previous)) result.declared |= uint32_t{1} << member;
        pending = member;
      }
      previous = token;
    }
    return result;
  }
  return result;
}

bool CannotHoldControls(std::string_view ancestor) {
  return std::any_of(std::begin(kNoControlHolders), std::end(kNoControlHolders),
                     [&](std::string_view c) { return SameTextAscii(ancestor, c); });
}

}  // namespace

std::span<const std::string_view> FormOnlyMembers() { return kFormMembers; }

std::vector<ReviewPlace> FindReviewPlaces(const LineList& lines, const JobFields& job,
                                          std::string_view form_variable, bool look_for_uses) {
  std::vector<std::string_view> names(std::begin(kFormMembers), std::end(kFormMembers));
  // A form variable named like a member is taken for that member.
  bool variable = !form_variable.empty() &&
                  std::none_of(names.begin(), names.end(), [&](std::string_view member) {
                    return SameTextAscii(member, form_variable);
                  });
  if (variable) names.push_back(form_variable);
  ClassDeclaration declaration = ReadClassDeclaration(lines, job.ComponentClass);

  std::vector<ReviewPlace> places;
  std::set<std::pair<int, size_t>> listed;  // line and name of each place
  std::vector<CodeUse> uses;
  if (look_for_uses) uses = FindCodeUses(lines, job.ComponentClass, names);
  for (const CodeUse& use : uses) {
    std::string text;
    if (use.name < kMemberCount) {
      if (!use.in_method || use.qualifier == CodeUse::kOther ||
          ((declaration.declared >> use.name) & 1) != 0) {
        continue;
      }
      text = Format("%s belongs to forms; check that %s has it",
                    {kFormMembers[use.name], job.AncestorClass});
    } else {
      if (use.in_method || use.qualifier != CodeUse::kUnqualified) continue;
      text = Format("%s was the form variable, which the unit no longer declares", {form_variable});
    }
    if (listed.emplace(use.line, use.name).second) places.push_back({use.line + 1, text});
  }

  int controls = job.FollowingControls;
  if (declaration.header_line >= 0 && controls > 0 && CannotHoldControls(job.AncestorClass)) {
    std::string text =
        controls == 1
            ? Format("%s cannot hold controls; the control placed on it will not be shown",
                     {job.AncestorClass})
            : Format("%s cannot hold controls; the %d controls placed on it will not be shown",
                     {job.AncestorClass, static_cast<long long>(controls)});
    places.push_back({declaration.header_line + 1, text});
  }
  std::stable_sort(places.begin(), places.end(),
                   [](const ReviewPlace& a, const ReviewPlace& b) { return a.line < b.line; });
  return places;
}

std::string ReviewList(const std::vector<ReviewPlace>& places, const JobFields& job) {
  std::string list;
  for (const ReviewPlace& place : places) {
    list += ShowControlCharacters(
        Format("%s:%d: %s", {job.TargetUnit, static_cast<long long>(place.line), place.text}));
    list += '\n';
  }
  return list;
}

}  // namespace navro
