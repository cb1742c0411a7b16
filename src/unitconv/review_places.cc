#include "unitconv/review_places.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "common/case_folding.h"
#include "platform/format.h"
#include "unitconv/code_uses.h"
#include "unitconv/pascal_lexer.h"
#include "unitconv/self_reference.h"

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

namespace {

// The names the review looks for: ReviewedNames, then the form variable
// unless it is named like one of them (it is then taken for that one).
std::vector<std::string_view> NamesReviewed(std::string_view form_variable) {
  std::vector<std::string_view> names(std::begin(kReviewedNames), std::end(kReviewedNames));
  bool variable = !form_variable.empty() &&
                  std::none_of(names.begin(), names.end(), [&](std::string_view member) {
                    return SameTextAscii(member, form_variable);
                  });
  if (variable) names.push_back(form_variable);
  return names;
}

// The places of the component unit `lines`, from the uses found in it of
// NamesReviewed(form_variable) (by those indices).
std::vector<ReviewPlace> PlacesOf(const LineList& lines, const JobFields& job,
                                  std::string_view form_variable, const std::vector<CodeUse>& uses,
                                  const RewriteFacts& rewrite) {
  const size_t name_count = NamesReviewed(form_variable).size();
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
  // The uses come in the order of the text: a name is listed once a line.
  int listed_line = -1;
  uint64_t listed = 0;  // the names listed on that line
  // Each name's text, made at its first place: a unit may have thousands.
  std::vector<std::string> texts(name_count);
  // A component built over an ancestor's component is a panel at the
  // chain's start, which is what has or lacks the form's members.
  std::string ancestor = job.AncestorUnit.empty() ? job.AncestorClass : kChainStart;
  for (const CodeUse& use : uses) {
    if (use.name < kNameCount) {
      if (!use.in_method || use.qualifier == CodeUse::kOther ||
          ((declaration.declared >> use.name) & 1) != 0) {
        continue;
      }
      if (use.name == kCaption && use.qualifier == CodeUse::kSelf &&
          AfterComponentSelf(lines.Get(use.line), use, rewrite.component_selves)) {
        continue;
      }
    } else if (use.in_method || use.qualifier != CodeUse::kUnqualified) {
      continue;
    }
    if (use.line != listed_line) {
      listed_line = use.line;
      listed = 0;
    }
    if ((listed >> use.name) & 1) continue;
    listed |= uint64_t{1} << use.name;
    std::string& text = texts[use.name];
    if (text.empty()) {
      if (use.name == kCaption) {
        text = Format("Caption was the form's title; here it is %s's caption", {ancestor});
      } else if (use.name < kNameCount) {
        text = Format("%s belongs to forms; check that %s has it",
                      {kReviewedNames[use.name], ancestor});
      } else {
        text =
            Format("%s was the form variable, which the unit no longer declares", {form_variable});
      }
    }
    places.push_back({use.line + 1, text});
  }

  // The places of the uses come in the order of the lines; those of the
  // class header are sorted on their own and merged in, after the places of
  // the uses on the same line.
  const auto uses_end = static_cast<std::ptrdiff_t>(places.size());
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
  auto by_line = [](const ReviewPlace& a, const ReviewPlace& b) { return a.line < b.line; };
  std::stable_sort(places.begin() + uses_end, places.end(), by_line);
  std::inplace_merge(places.begin(), places.begin() + uses_end, places.end(), by_line);
  return places;
}

}  // namespace

std::vector<ReviewPlace> FindReviewPlaces(const LineList& lines, const JobFields& job,
                                          std::string_view form_variable, bool look_for_uses,
                                          const RewriteFacts& rewrite) {
  std::vector<CodeUse> uses;
  if (look_for_uses) uses = FindCodeUses(lines, job.ComponentClass, NamesReviewed(form_variable));
  return PlacesOf(lines, job, form_variable, uses, rewrite);
}

std::vector<ReviewPlace> ReplaceSelvesAndFindReviewPlaces(LineList& lines, const JobFields& job,
                                                          std::string_view form_variable,
                                                          const RewriteFacts& rewrite) {
  std::vector<std::string_view> names = NamesReviewed(form_variable);
  const size_t reviewed = names.size();
  // The component's name and the form variable, each in the slot of a
  // reviewed name it is named like, else in one of its own after them.
  uint64_t as_self = 0;
  size_t component = kMaxCodeUseNames;
  const std::string_view selves[2] = {job.ComponentName, form_variable};
  for (size_t g = 0; g < 2; ++g) {
    std::string_view n = selves[g];
    if (n.empty() || SameTextAscii(n, "Self")) continue;
    auto slot = std::find_if(names.begin(), names.end(),
                             [&](std::string_view name) { return SameTextAscii(name, n); });
    size_t index = static_cast<size_t>(slot - names.begin());
    if (slot == names.end()) names.push_back(n);
    as_self |= uint64_t{1} << index;
    if (g == 0) component = index;
  }
  std::vector<CodeUse> uses = FindCodeUses(lines, job.ComponentClass, names, as_self);
  auto becomes_self = [&](const CodeUse& u) {
    return ((as_self >> u.name) & 1) != 0 && u.in_method && u.qualifier == CodeUse::kUnqualified;
  };
  std::vector<CodeUse> replaced;
  std::copy_if(uses.begin(), uses.end(), std::back_inserter(replaced), becomes_self);
  auto before = [](const CodeUse& u, std::pair<int, size_t> place) {
    return std::pair{u.line, u.column} < place;
  };
  std::vector<CodeUse> review;
  for (CodeUse use : uses) {
    if (use.name >= reviewed || becomes_self(use)) continue;
    if (use.self_line >= 0) {
      // A use after the "." of a name that stays as it is has another
      // object in front; one after the component's Self, with nothing but
      // that "." and blanks between them on the line, was its own Caption.
      std::pair place{use.self_line, use.self_column};
      auto self = std::lower_bound(replaced.begin(), replaced.end(), place, before);
      if (self == replaced.end() || std::pair{self->line, self->column} != place) {
        use.qualifier = CodeUse::kOther;
      } else if (use.name == kCaption && self->name == component && self->line == use.line) {
        size_t end = self->column + self->length;
        std::string_view between = lines.Get(use.line).substr(end, use.column - end);
        if (between.find_first_not_of(" \t.") == std::string_view::npos &&
            std::count(between.begin(), between.end(), '.') == 1) {
          continue;
        }
      }
    }
    review.push_back(use);
  }
  ReplaceUsesBySelf(lines, replaced);
  return PlacesOf(lines, job, form_variable, review, rewrite);
}

std::string ReviewList(const std::vector<ReviewPlace>& places, const JobFields& job) {
  // Control characters are shown byte by byte: the file name and each
  // text are shown once, and a text shown is kept for the places after it
  // that have the same one.
  const std::string file = ShowControlCharacters(job.TargetUnit);
  std::string list;
  const std::string* last_text = nullptr;
  std::string shown;
  for (const ReviewPlace& place : places) {
    if (last_text == nullptr || place.text != *last_text) {
      shown = ShowControlCharacters(place.text);
      last_text = &place.text;
    }
    list += file;
    list += ':';
    list += std::to_string(place.line);
    list += ": ";
    list += shown;
    list += '\n';
  }
  return list;
}

}  // namespace navro
