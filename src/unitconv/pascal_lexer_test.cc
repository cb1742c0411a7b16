/*
 * Tests PascalLexer by reading the same text in two ways and comparing what they print. Skimmed
 * lets Skim jump to the next token it reports, while Read takes each token from Next and applies
 * the filter itself. Both carry a TokensBehind record along through Pass, so the strings differ as
 * soon as a stop, its position or what stood before it differs. The last test looks at the filter
 * alone.
 */
#include "unitconv/pascal_lexer.h"

#include <gtest/gtest.h>

#include <string>

namespace navro {
namespace {

// The tokens Skim stops at, each as "LINE:COLUMN:TEXT" with the symbol
// before it (or _) and s for each Self among the two tokens before it.
std::string Describe(const PascalToken& t, const PascalLexer::TokensBehind& behind) {
  std::string out = std::to_string(t.line) + ":" + std::to_string(t.column) + ":" +
                    std::string(t.text) + ":" + (behind.symbol ? behind.symbol : '_');
  if (behind.self) out += "s1";
  if (behind.self_before) out += "s2";
  return out + " ";
}

// What stands before the next token once `t` is passed.
void Pass(const PascalToken& t, PascalLexer::TokensBehind* behind) {
  // The older flag has to be saved before self is overwritten. In "Self.Caption", passing Self
  // sets self and passing the dot moves it on to self_before, so Caption is described with "." and
  // "s2".
  behind->self_before = behind->self;
  behind->self = t.IsKeyword("Self");
  behind->symbol = t.kind == PascalToken::kSymbol && t.text.size() == 1 ? t.text[0] : '\0';
}

std::string Skimmed(const LineList& lines, const PascalLexer::IdentifierFilter& filter,
                    bool directives) {
  PascalLexer lexer(lines, 0);
  if (directives) lexer.ReportDirectives();
  PascalLexer::TokensBehind behind;
  std::string out;
  PascalToken t;
  for (;;) {
    // Skim is expected to keep behind up to date over the tokens it skips. The token it stops at
    // is left to Pass, which must run after Describe has used the state in front of that token.
    lexer.Skim(filter, &t, &behind);
    if (t.kind == PascalToken::kEnd) return out;
    out += Describe(t, behind);
    Pass(t, &behind);
  }
}

// The same from every token Next reads.
std::string Read(const LineList& lines, const PascalLexer::IdentifierFilter& filter,
                 bool directives) {
  PascalLexer lexer(lines, 0);
  if (directives) lexer.ReportDirectives();
  PascalLexer::TokensBehind behind;
  std::string out;
  PascalToken t;
  for (lexer.Next(&t); t.kind != PascalToken::kEnd; lexer.Next(&t)) {
    std::string_view name = t.Name();
    if (t.kind == PascalToken::kDirective ||
        (t.kind == PascalToken::kIdentifier && filter.Holds(name.data(), name.size()))) {
      out += Describe(t, behind);
    }
    Pass(t, &behind);
  }
  return out;
}

TEST(PascalLexerTest, SkimStopsWhereEveryTokenReadWouldAndKnowsWhatStoodBefore) {
  PascalLexer::IdentifierFilter filter;
  for (std::string_view word : {"begin", "end", "Caption", "Form1", "x"}) filter.Add(word);
  const char* texts[] = {
      "begin Self.Caption := 'Caption'; Self . {c} Caption; end",
      // Numbers run on into identifiers right after their digits.
      "1Caption 1E3Caption 1.5Caption $FFCaption %101Caption &17Caption #39Caption #$1FCaption",
      "a..Caption a...Caption (.Caption .)Caption Self.&Caption &begin & Caption",
      "(* Caption *) { Caption } // Caption\nCaption (*\nCaption *) x",
      "'it''s Caption' 'open Caption\nSelf\n.\nCaption Self.Self.Caption",
      "{$IFDEF Caption} Caption (*$R x*) {$unclosed\n} Caption",
      "x:=Form1/x/=Caption**Caption<>Caption;Self:=Self.X.Caption",
      "Caption\x01x\x7f\xc3\xa9"
      "Caption _Caption Caption_ CAPTION caption",
  };
  for (const char* text : texts) {
    LineList lines;
    lines.SetText(text);
    for (bool directives : {false, true}) {
      EXPECT_EQ(Skimmed(lines, filter, directives), Read(lines, filter, directives))
          << text << (directives ? " (directives reported)" : "");
    }
  }
}

TEST(PascalLexerTest, AFilterHoldsItsWordsInAnyCaseAndLongWordsAlways) {
  PascalLexer::IdentifierFilter filter;
  const std::string long_word(70, 'a');
  filter.Add("Caption");
  filter.Add(long_word);
  filter.Add("");
  EXPECT_TRUE(filter.Holds("cAPTION", 7));
  EXPECT_FALSE(filter.Holds("Captio", 6));
  EXPECT_FALSE(filter.Holds("Captiox", 7));
  // No word of 80 letters was added, yet Holds answers true, so true does not prove that a long
  // word is in the filter. A filter with nothing added still answers false.
  std::string other(80, 'b');
  EXPECT_TRUE(filter.Holds(other.data(), other.size()));
  EXPECT_FALSE(PascalLexer::IdentifierFilter{}.Holds(other.data(), other.size()));
}

}  // namespace
}  // namespace navro
