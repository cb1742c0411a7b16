#include "unitconv/uses_clause.h"

#include <string>

#include "common/case_folding.h"
#include "platform/stream.h"

namespace navro {

namespace {

constexpr char kCtrlZ = 26;

enum class TokenKind {
  kIdentifier,
  kSymbol,  // one character that is neither blank nor the start of a longer token
  kOther,   // a string literal
  kEnd,     // the text has ended
  kCut,     // the text ends inside a token that more text might continue
};

struct Token {
  TokenKind kind;
  std::string_view text;

  bool Is(char symbol) const { return kind == TokenKind::kSymbol && text[0] == symbol; }
  bool IsWord(std::string_view word) const {
    return kind == TokenKind::kIdentifier && SameTextAscii(text, word);
  }
};

bool IsIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifierPart(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

// The tokens of Object Pascal source as far as the uses clause needs them:
// identifiers and single symbols, with blanks, comments, directives and
// string literals passed over.
class SourceScanner {
 public:
  SourceScanner(std::string_view text, bool complete) : text_(text), complete_(complete) {
    // The unit's text ends at a Ctrl-Z, as when it is loaded as lines.
    size_t end = text_.find(kCtrlZ);
    if (end != std::string_view::npos) {
      text_ = text_.substr(0, end);
      complete_ = true;
    }
  }

  Token Next() {
    for (;;) {
      while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= 32) ++pos_;
      if (pos_ == text_.size()) return Ended();
      char c = text_[pos_];
      if (c == '{') {
        if (!SkipPast("}", pos_ + 1)) return Ended();
      } else if (c == '(' && Following(1) == '*') {
        if (!SkipPast("*)", pos_ + 2)) return Ended();
      } else if (c == '/' && Following(1) == '/') {
        size_t end = text_.find_first_of("\r\n", pos_);
        if (end == std::string_view::npos) return Ended();
        pos_ = end;
      } else if ((c == '(' || c == '/') && pos_ + 1 == text_.size() && !complete_) {
        return {TokenKind::kCut, {}};  // perhaps the start of a comment
      } else if (c == '\'') {
        return StringLiteral();
      } else if (IsIdentifierStart(c)) {
        size_t start = pos_;
        while (pos_ < text_.size() && IsIdentifierPart(text_[pos_])) ++pos_;
        if (pos_ == text_.size() && !complete_) return {TokenKind::kCut, {}};
        return {TokenKind::kIdentifier, text_.substr(start, pos_ - start)};
      } else {
        return {TokenKind::kSymbol, text_.substr(pos_++, 1)};
      }
    }
  }

 private:
  Token Ended() const { return {complete_ ? TokenKind::kEnd : TokenKind::kCut, {}}; }

  char Following(size_t n) const { return pos_ + n < text_.size() ? text_[pos_ + n] : '\0'; }

  // Moves past the next `close` at or after `from`; false when there is none.
  bool SkipPast(std::string_view close, size_t from) {
    size_t end = text_.find(close, from);
    if (end == std::string_view::npos) return false;
    pos_ = end + close.size();
    return true;
  }

  // 'text', with '' for an apostrophe inside; a literal ends at its line's
  // end at the latest.
  Token StringLiteral() {
    size_t start = pos_++;
    for (;;) {
      if (pos_ == text_.size()) return complete_ ? Literal(start) : Token{TokenKind::kCut, {}};
      char c = text_[pos_];
      if (c == '\r' || c == '\n') return Literal(start);
      ++pos_;
      if (c != '\'') continue;
      if (pos_ == text_.size() && !complete_) return {TokenKind::kCut, {}};
      if (pos_ == text_.size() || text_[pos_] != '\'') return Literal(start);
      ++pos_;
    }
  }

  Token Literal(size_t start) const {
    return {TokenKind::kOther, text_.substr(start, pos_ - start)};
  }

  std::string_view text_;
  bool complete_;
  size_t pos_ = 0;
};

bool IsWindowsUnit(std::string_view name) {
  return SameTextAscii(name, "Windows") || SameTextAscii(name, "Winapi.Windows");
}

}  // namespace

UsesAnswer InterfaceUsesWindows(std::string_view text, bool complete) {
  SourceScanner scanner(text, complete);
  Token token;
  do {
    token = scanner.Next();
    if (token.kind == TokenKind::kCut) return UsesAnswer::kUndecided;
    if (token.kind == TokenKind::kEnd) return UsesAnswer::kNotNamed;
  } while (!token.IsWord("interface"));

  token = scanner.Next();
  if (token.kind == TokenKind::kCut) return UsesAnswer::kUndecided;
  if (!token.IsWord("uses")) return UsesAnswer::kNotNamed;

  // Each entry is a dotted name, perhaps followed by "in 'file'".
  std::string name;
  bool name_complete = false;
  for (;;) {
    token = scanner.Next();
    if (token.kind == TokenKind::kCut) return UsesAnswer::kUndecided;
    bool clause_ends = token.kind == TokenKind::kEnd || token.Is(';');
    if (clause_ends || token.Is(',')) {
      if (IsWindowsUnit(name)) return UsesAnswer::kNamed;
      if (clause_ends) return UsesAnswer::kNotNamed;
      name.clear();
      name_complete = false;
    } else if (!name_complete && token.kind == TokenKind::kIdentifier &&
               (name.empty() || name.back() == '.')) {
      name.append(token.text);
    } else if (!name_complete && token.Is('.') && !name.empty() && name.back() != '.') {
      name.push_back('.');
    } else {
      name_complete = true;
    }
  }
}

bool InterfaceUsesWindows(Stream& source) {
  // The clause stands near the top of a unit: read a first block, and more
  // only while the answer is still open.
  std::string text;
  size_t block = 64 * 1024;
  for (;;) {
    size_t had = text.size();
    text.resize(had + block);
    size_t got = source.Read(text.data() + had, block);
    text.resize(had + got);
    UsesAnswer answer = InterfaceUsesWindows(text, got < block);
    if (answer != UsesAnswer::kUndecided) return answer == UsesAnswer::kNamed;
    block = text.size();
  }
}

}  // namespace navro
