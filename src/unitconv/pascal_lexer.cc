#include "unitconv/pascal_lexer.h"

#include "common/case_folding.h"

namespace navro {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return IsIdentifierByte(c) && !IsDigit(c); }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool IsTwoCharSymbol(char a, char b) {
  switch (a) {
    case ':':
    case '+':
    case '-':
    case '/':
      return b == '=';
    case '*':
      return b == '=' || b == '*';
    case '<':
      return b == '=' || b == '>';
    case '>':
      return b == '=';
    case '.':
      return b == '.' || b == ')';
    case '(':
      return b == '.';
    default:
      return false;
  }
}

}  // namespace

bool PascalToken::IsKeyword(std::string_view word) const {
  return kind == kIdentifier && !escaped && SameTextAscii(text, word);
}

void PascalLexer::NextLine() {
  ++line_index_;
  pos_ = 0;
  line_ = line_index_ < lines_.Count() ? lines_.Get(line_index_) : std::string_view();
}

bool PascalLexer::SkipToToken() {
  while (line_index_ < lines_.Count()) {
    if (!comment_end_.empty()) {
      size_t close = line_.find(comment_end_, pos_);
      if (close == std::string_view::npos) {
        NextLine();
        continue;
      }
      pos_ = close + comment_end_.size();
      comment_end_ = {};
    }
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t' ||
                                   line_[pos_] == '\f' || line_[pos_] == '\0')) {
      ++pos_;
    }
    if (pos_ >= line_.size()) {
      NextLine();
      continue;
    }
    char c = line_[pos_];
    char next = pos_ + 1 < line_.size() ? line_[pos_ + 1] : '\0';
    if (c == '{') {
      comment_end_ = "}";
      ++pos_;
    } else if (c == '(' && next == '*') {
      comment_end_ = "*)";
      pos_ += 2;
    } else if (c == '/' && next == '/') {
      NextLine();
    } else {
      return true;
    }
  }
  return false;
}

void PascalLexer::Next(PascalToken* out) {
  PascalToken& token = *out;
  token = PascalToken();
  if (!SkipToToken()) return;
  token.line = line_index_;
  token.column = pos_;
  size_t end = pos_;
  const size_t size = line_.size();
  auto at = [&](size_t i) { return i < size ? line_[i] : '\0'; };
  char c = line_[end];
  if (IsLetter(c) || (c == '&' && IsLetter(at(end + 1)))) {
    token.kind = PascalToken::kIdentifier;
    token.escaped = c == '&';
    ++end;
    while (end < size && IsIdentifierByte(line_[end])) ++end;
  } else if (IsDigit(c)) {
    token.kind = PascalToken::kNumber;
    while (end < size && IsDigit(line_[end])) ++end;
    // A full stop belongs to the number only before a digit: 1..9 is a range.
    if (at(end) == '.' && IsDigit(at(end + 1))) {
      ++end;
      while (end < size && IsDigit(line_[end])) ++end;
    }
    if (at(end) == 'E' || at(end) == 'e') {
      size_t exponent = end + 1;
      if (at(exponent) == '+' || at(exponent) == '-') ++exponent;
      if (IsDigit(at(exponent))) {
        end = exponent;
        while (end < size && IsDigit(line_[end])) ++end;
      }
    }
  } else if ((c == '$' && IsHexDigit(at(end + 1))) ||
             ((c == '%' || c == '&') && IsDigit(at(end + 1)))) {
    token.kind = PascalToken::kNumber;
    ++end;
    while (end < size && IsHexDigit(line_[end])) ++end;
  } else if (c == '#') {
    token.kind = PascalToken::kString;
    ++end;
    if (at(end) == '$') {
      ++end;
      while (end < size && IsHexDigit(line_[end])) ++end;
    } else {
      while (end < size && IsDigit(line_[end])) ++end;
    }
  } else if (c == '\'') {
    token.kind = PascalToken::kString;
    ++end;
    while (end < size) {
      if (line_[end++] != '\'') continue;
      if (at(end) != '\'') break;  // '' stands for one apostrophe
      ++end;
    }
  } else {
    token.kind = PascalToken::kSymbol;
    end += IsTwoCharSymbol(c, at(end + 1)) ? 2 : 1;
  }
  token.text = line_.substr(pos_, end - pos_);
  pos_ = end;
}

}  // namespace navro
