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

// What forms have and controls lack, spelled as the list shows it; then
// Caption, which named the form's title.
constexpr std::string_view kReviewedNames[] = {
    "Close",       "ShowModal",    "ModalResult", "Release",      "CloseQuery",  "ActiveControl",
    "BorderStyle", "BorderIcons",  "FormStyle",   "Position",     "WindowState", "Menu",
    "KeyPreview",  "Icon",         "OnClose",     "OnCloseQuery", "OnShow",      "OnHide",
    "OnActivate",  "OnDeactivate", "Caption"};
constexpr size_t kMemberCount = std::size(kReviewedNames) - 1;
constexpr size_t kCaption = kMemberCount;
constexpr size_t kNameCount = std::size(kReviewedNames);

// The standard classes whose instances show no controls placed on them.
constexpr std::string_view kNoControlHolders[] = {
    "TLabel", "TImage", "TShape", "TBevel", "TPaintBox", "TSpeedButton", "TDBText", "TSplitter"};

bool IsMemberDeclarationWord(const PascalToken& t) {
  for (std::string_view word : {"procedure", "function", "property", "constructor", "destructor"}) {
    if (t.IsKeyword(word)) return true;
  }
  return false;
}

// The index of `t` in kReviewedNames when it is one of them, else kNameCount.
size_t MemberIndex(const PascalToken& t) {
  if (t.kind != PascalToken::kIdentifier) return kNameCount;
  for (size_t i = 0; i < kNameCount; ++i) {
    if (SameTextAscii(t.Name(), kReviewedNames[i])) return i;
  }
  return kNameCount;
}

struct ClassDeclaration {
  int header_line = -1;   // from 0; -1 when the unit declares no such class
  uint32_t declared = 0;  // the reviewed names the class declares itself, by index
  // The line (from 0) of each lost event's handler declaration; -1 where the
  // class declares none.
  std::vector<int> handler_lines;
};

// The declaration of class `name` in the interface section of `lines`:
// "name = class", a body and its "end". A member is declared where it stands
// outside parentheses after procedure, function, property, constructor or
// destructor, or in front of the ":" or "," of a field list. A method is
// looked for by the name of each of `events`' handlers.
ClassDeclaration ReadClassDeclaration(const LineList& lines, std::string_view name,
                                      const std::vector<LostFormEvent>& events) {
  ClassDeclaration result;
  result.handler_lines.assign(events.size(), -1);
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
    size_t pending = kNameCount;  // a member that a ":" or "," would declare
    for (; token.kind != PascalToken::kEnd; lexer.Next(&token)) {
      if (token.IsSymbol('(')) ++parentheses;
      if (token.IsSymbol(')')) --parentheses;
      if (parentheses > 0) continue;
      if (pending != kNameCount && (token.IsSymbol(':') || token.IsSymbol(','))) {
        result.declared |= uint32_t{1} << pending;
      }
      pending = kNameCount;
      if (token.IsKeyword("record")) ++records;
      if (token.IsKeyword("end") && records-- == 0) break;
      if (token.kind == PascalToken::kIdentifier &&
          (previous.IsKeyword("procedure") || previous.IsKeyword("function"))) {
        for (size_t e = 0; e < events.size(); ++e) {
          if (result.handler_lines[e] < 0 && SameTextAscii(token.Name(), events[e].handler)) {
            result.handler_lines[e] = token.line;
          }
        }
      }
      size_t member = MemberIndex(token);
      if (member != kNameCount) {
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

std::span<const std::string_view> FormOnlyMembers() {
  return std::span(kReviewedNames, kMemberCount);
}

std::span<const std::string_view> ReviewedNames() { return kReviewedNames; }

namespace {

// True when the "Self." in front of `use` is one that stands for the first
// component's name: that Caption was the component's own.
bool AfterComponentSelf(std::string_view line, const CodeUse& use,
                        const std::vector<std::pair<int, size_t>>& selves) {
  auto it = std::lower_bound(selves.begin(), selves.end(), std::pair{use.line, use.column});
  if (it == selves.begin()) return false;
  --it;
  if (it->first != use.line) return false;
  size_t end = it->second + 4;  // past "Self"
  if (end > use.column) return false;
  std::string_view between = line.substr(end, use.column - end);
  return between.find_first_not_of(" \t.") == std::string_view::npos &&
         std::count(between.begin(), between.end(), '.') == 1;
}

std::string Counted(int count, const char* one, const char* many) {
  return count == 1 ? std::string(one) : Format(many, {static_cast<long long>(count)});
}

// What the first component shows of the controls placed on it: a class
// that cannot hold controls shows none, another clips those outside it.
void AddFirstComponentPlaces(const JobFields& job, int line, std::vector<ReviewPlace>* places) {
  const FormFacts& facts = job.Facts;
  constexpr char kHint[] = "; --whole-form keeps the form's layout";
  if (CannotHoldControls(job.AncestorClass)) {
    if (facts.controls_in_first <= 0) return;
    std::string text = job.AncestorClass + " cannot hold controls; ";
    text += Counted(facts.controls_in_first, "the control placed on it",
                    "the %d controls placed on it");
    text += " will not be shown";
    places->push_back({line, text + kHint});
  } else if (facts.controls_outside_first > 0) {
    std::string size = Format("%d x %d", {facts.first_width, facts.first_height});
    std::string text =
        facts.controls_outside_first == 1
            ? Format("the control placed on %s lies outside its %s", {job.ComponentName, size})
            : Format(
                  "the %d controls placed on %s lie outside its %s",
                  {static_cast<long long>(facts.controls_outside_first), job.ComponentName, size});
    places->push_back({line, text + " and will not show as on the form" + kHint});
  }
}

}  // namespace

// The class a chain of components built over their ancestors' starts from.
constexpr char kChainStart[] = "TPanel";

std::vector<ReviewPlace> FindReviewPlaces(const LineList& lines, const JobFields& job,
                                          std::string_view form_variable, bool look_for_uses,
                                          const RewriteFacts& rewrite) {
  std::vector<std::string_view> names(std::begin(kReviewedNames), std::end(kReviewedNames));
  // A form variable named like a member is taken for that member.
  bool variable = !form_variable.empty() &&
                  std::none_of(names.begin(), names.end(), [&](std::string_view member) {
                    return SameTextAscii(member, form_variable);
                  });
  if (variable) names.push_back(form_variable);
  // The events whose handlers moved into the constructor and destructor are
  // still called.
  std::vector<LostFormEvent> events;
  for (const LostFormEvent& e : job.Facts.lost_events) {
    bool create = SameTextAscii(e.event, "OnCreate") && SameTextAscii(e.handler, "FormCreate");
    bool destroy = SameTextAscii(e.event, "OnDestroy") && SameTextAscii(e.handler, "FormDestroy");
    if ((create && rewrite.create_moved) || (destroy && rewrite.destroy_moved)) continue;
    events.push_back(e);
  }
  ClassDeclaration declaration = ReadClassDeclaration(lines, job.ComponentClass, events);

  std::vector<ReviewPlace> places;
  std::set<std::pair<int, size_t>> listed;  // line and name of each place
  std::vector<CodeUse> uses;
  if (look_for_uses) uses = FindCodeUses(lines, job.ComponentClass, names);
  for (const CodeUse& use : uses) {
    std::string text;
    if (use.name < kNameCount) {
      if (!use.in_method || use.qualifier == CodeUse::kOther ||
          ((declaration.declared >> use.name) & 1) != 0) {
        continue;
      }
      if (use.name == kCaption && use.qualifier == CodeUse::kSelf &&
          AfterComponentSelf(lines.Get(use.line), use, rewrite.component_selves)) {
        continue;
      }
      // A component built over an ancestor's component is a panel at the
      // chain's start, which is what has or lacks the form's members.
      std::string ancestor = job.AncestorUnit.empty() ? job.AncestorClass : kChainStart;
      text = use.name == kCaption
                 ? Format("Caption was the form's title; here it is %s's caption", {ancestor})
                 : Format("%s belongs to forms; check that %s has it",
                          {kReviewedNames[use.name], ancestor});
    } else {
      if (use.in_method || use.qualifier != CodeUse::kUnqualified) continue;
      text = Format("%s was the form variable, which the unit no longer declares", {form_variable});
    }
    if (listed.emplace(use.line, use.name).second) places.push_back({use.line + 1, text});
  }

  if (declaration.header_line >= 0) {
    int header = declaration.header_line + 1;
    if (!job.WholeForm) AddFirstComponentPlaces(job, header, &places);
    for (size_t e = 0; e < events.size(); ++e) {
      const LostFormEvent& event = events[e];
      std::string text =
          Format("the form's %s = %s is not carried over", {event.event, event.handler});
      if (!event.handler_in_resource) text += "; nothing calls " + event.handler;
      int line = declaration.handler_lines[e] >= 0 ? declaration.handler_lines[e] + 1 : header;
      places.push_back({line, text});
    }
    for (const FormProperty& p : job.Facts.lost_properties) {
      places.push_back(
          {header, Format("the form's %s = %s is not carried over", {p.name, p.value})});
    }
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
