#include "unitconv/frame_classes.h"

#include "common/case_folding.h"
#include "platform/stream.h"
#include "unitconv/pascal_lexer.h"
#include "unitconv/uses_clause.h"

namespace navro {

namespace {

constexpr char kCtrlZ = 26;

}  // namespace

std::vector<std::string> InterfaceFrameClasses(std::string_view text, bool* complete) {
  // The unit's text ends at a Ctrl-Z, as when it is loaded as lines.
  size_t stop = text.find(kCtrlZ);
  if (stop != std::string_view::npos) text = text.substr(0, stop);
  std::vector<std::string> classes;
  PascalLexer lexer(text);
  // The last five tokens: Name = class ( Ancestor, the ancestor perhaps
  // qualified by unit names.
  PascalToken name, equals, keyword, open, token;
  bool in_interface = false;
  for (lexer.Next(&token); token.kind != PascalToken::kEnd; lexer.Next(&token)) {
    if (token.IsKeyword("implementation")) {
      *complete = true;
      return classes;
    }
    if (!in_interface) {
      in_interface = token.IsKeyword("interface");
      continue;
    }
    if (token.kind == PascalToken::kIdentifier && open.IsSymbol('(') &&
        keyword.IsKeyword("class") && equals.IsSymbol('=') &&
        name.kind == PascalToken::kIdentifier) {
      PascalToken ancestor = token;
      lexer.Next(&token);
      while (token.IsSymbol('.')) {
        lexer.Next(&ancestor);
        lexer.Next(&token);
      }
      if (SameTextAscii(ancestor.Name(), "TFrame") &&
          (token.IsSymbol(')') || token.IsSymbol(','))) {
        classes.emplace_back(name.Name());
      }
    }
    name = equals;
    equals = keyword;
    keyword = open;
    open = token;
  }
  *complete = stop != std::string_view::npos;
  return classes;
}

std::vector<std::string> InterfaceFrameClasses(Stream& source) {
  std::vector<std::string> classes;
  ReadUnitTop(source, [&](std::string_view text, bool whole) {
    bool complete = whole;
    classes = InterfaceFrameClasses(text, &complete);
    return complete;
  });
  return classes;
}

}  // namespace navro
