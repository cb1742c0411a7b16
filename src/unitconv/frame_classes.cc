#include "unitconv/frame_classes.h"

#include "common/case_folding.h"
#include "platform/stream.h"
#include "unitconv/pascal_lexer.h"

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
  // The interface section stands at the top of a unit: read a first block,
  // and more only while it has not ended.
  std::string text;
  size_t block = 64 * 1024;
  for (;;) {
    size_t had = text.size();
    text.resize(had + block);
    size_t got = source.Read(text.data() + had, block);
    text.resize(had + got);
    bool complete = false;
    std::vector<std::string> classes = InterfaceFrameClasses(text, &complete);
    if (complete || got < block) return classes;
    block = text.size();
  }
}

}  // namespace navro
