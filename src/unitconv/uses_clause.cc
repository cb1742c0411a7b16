#include "unitconv/uses_clause.h"

#include <string>

#include "common/case_folding.h"
#include "platform/stream.h"
#include "unitconv/pascal_lexer.h"

namespace navro {

namespace {

constexpr char kCtrlZ = 26;

// The tokens of the unit's text as far as the uses clause needs them. A
// token that reaches the end of a text that is only the beginning of the
// source, or the end of such a text, may still change with more text: the
// scan then stays undecided.
class UsesScanner {
 public:
  UsesScanner(std::string_view text, bool complete)
      : lexer_(text), text_(text), complete_(complete) {}

  // False when the token read might read otherwise with more text.
  bool Next(PascalToken* token) {
    lexer_.Next(token);
    if (complete_) return true;
    return token->kind != PascalToken::kEnd && token->column + token->text.size() < text_.size();
  }

 private:
  PascalLexer lexer_;
  std::string_view text_;
  bool complete_;
};

bool IsWindowsUnit(std::string_view name) {
  return SameTextAscii(name, "Windows") || SameTextAscii(name, "Winapi.Windows");
}

}  // namespace

UsesAnswer InterfaceUsesWindows(std::string_view text, bool complete) {
  // The unit's text ends at a Ctrl-Z, as when it is loaded as lines.
  size_t stop = text.find(kCtrlZ);
  if (stop != std::string_view::npos) {
    text = text.substr(0, stop);
    complete = true;
  }
  UsesScanner scanner(text, complete);
  PascalToken token;
  do {
    if (!scanner.Next(&token)) return UsesAnswer::kUndecided;
    if (token.kind == PascalToken::kEnd) return UsesAnswer::kNotNamed;
  } while (!token.IsKeyword("interface"));

  if (!scanner.Next(&token)) return UsesAnswer::kUndecided;
  if (!token.IsKeyword("uses")) return UsesAnswer::kNotNamed;

  UsesEntryReader entries;
  for (;;) {
    if (!scanner.Next(&token)) return UsesAnswer::kUndecided;
    bool clause_ends = token.kind == PascalToken::kEnd || token.IsSymbol(';');
    if (entries.Take(token) && IsWindowsUnit(entries.name())) return UsesAnswer::kNamed;
    if (clause_ends) return UsesAnswer::kNotNamed;
  }
}

bool UsesEntryReader::Take(const PascalToken& token) {
  if (ended_) {
    name_.clear();
    name_complete_ = false;
    ended_ = false;
  }
  if (token.kind == PascalToken::kEnd || token.IsSymbol(';') || token.IsSymbol(',')) {
    ended_ = true;
  } else if (!name_complete_ && token.kind == PascalToken::kIdentifier &&
             (name_.empty() || name_.back() == '.')) {
    name_.append(token.Name());
  } else if (!name_complete_ && token.IsSymbol('.') && !name_.empty() && name_.back() != '.') {
    name_.push_back('.');
  } else {
    name_complete_ = true;
  }
  return ended_;
}

void ReadUnitTop(Stream& source, const std::function<bool(std::string_view, bool)>& decide) {
  // What is looked for stands near the top of a unit: read a first block,
  // and more only while the answer is still open.
  std::string text;
  size_t block = 64 * 1024;
  for (;;) {
    size_t had = text.size();
    text.resize(had + block);
    size_t got = source.Read(text.data() + had, block);
    text.resize(had + got);
    if (decide(text, got < block) || got < block) return;
    block = text.size();
  }
}

bool InterfaceUsesWindows(Stream& source) {
  UsesAnswer answer = UsesAnswer::kUndecided;
  ReadUnitTop(source, [&](std::string_view text, bool complete) {
    answer = InterfaceUsesWindows(text, complete);
    return answer != UsesAnswer::kUndecided;
  });
  return answer == UsesAnswer::kNamed;
}

}  // namespace navro
