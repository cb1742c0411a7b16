#include "unitconv/form_directives.h"

#include <cstring>

#include "common/case_folding.h"
#include "unitconv/pascal_lexer.h"

namespace navro {

namespace {

std::string_view TrimControls(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

// True when ".lfm" or ".lrs" stands anywhere in `text`, in any letter case:
// one pass that stops only at full stops.
bool NamesLazarusFile(std::string_view text) {
  const char* at = text.data();
  const char* end = at + text.size();
  while (end - at >= 4) {
    at = static_cast<const char*>(std::memchr(at, '.', static_cast<size_t>(end - at - 3)));
    if (at == nullptr) return false;
    char l = UpCase(at[1]), a = UpCase(at[2]), b = UpCase(at[3]);
    if (l == 'L' && ((a == 'F' && b == 'M') || (a == 'R' && b == 'S'))) return true;
    ++at;
  }
  return false;
}

}  // namespace

FormDirective ClassifyFormDirective(std::string_view text, std::string_view unit_name) {
  size_t open = text[0] == '{' ? 2 : 3;
  size_t close = text[0] == '{' ? 1 : 2;
  if (text.size() < open + close) return FormDirective::kNone;
  std::string_view body = text.substr(open, text.size() - open - close);
  if (body.empty()) return FormDirective::kNone;
  if (UpCase(body[0]) == 'R') {
    // Written without a blank too: {$R*.DFM}.
    std::string_view argument = TrimControls(body.substr(1));
    if (SameTextAscii(argument, "*.DFM")) return FormDirective::kDelphiForm;
    if (SameTextAscii(argument, "*.LFM")) return FormDirective::kLazarusForm;
    return FormDirective::kNone;
  }
  size_t length = 0;
  while (length < body.size() && IsIdentifierByte(body[length])) ++length;
  std::string_view name = body.substr(0, length);
  if (!SameTextAscii(name, "I") && !SameTextAscii(name, "INCLUDE")) return FormDirective::kNone;
  std::string_view file = TrimControls(body.substr(length));
  if (file.size() >= 2 && file.front() == '\'' && file.back() == '\'') {
    file = file.substr(1, file.size() - 2);
  }
  if (file.size() != unit_name.size() + 4 || unit_name.empty() ||
      !SameTextAscii(file.substr(0, unit_name.size()), unit_name) ||
      !SameTextAscii(file.substr(unit_name.size()), ".LRS")) {
    return FormDirective::kNone;
  }
  return FormDirective::kLazarusResource;
}

bool LoadsLazarusForm(std::string_view text, std::string_view unit_name) {
  // Most units name neither extension anywhere: one look at the bytes
  // tells, and only the others are read as tokens.
  if (!NamesLazarusFile(text)) return false;
  PascalLexer lexer(text);
  lexer.ReportDirectives();
  PascalToken token;
  for (lexer.Next(&token); token.kind != PascalToken::kEnd; lexer.Next(&token)) {
    if (token.kind != PascalToken::kDirective) continue;
    FormDirective kind = ClassifyFormDirective(token.text, unit_name);
    if (kind == FormDirective::kLazarusForm || kind == FormDirective::kLazarusResource) return true;
  }
  return false;
}

}  // namespace navro
