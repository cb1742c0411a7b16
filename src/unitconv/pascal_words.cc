/*
 * Turns identifier tokens into PascalWord values and recognises routine words and heading
 * directives. Classify takes the token's length and first letter to pick a small range of kWords
 * from a table built at compile time, then compares the whole text with the candidates there.
 * IsRoutineWord works on such a value, whereas IsHeadingDirective needs the token itself, because
 * Classify gives kNone for the directives.
 */
#include "unitconv/pascal_words.h"

#include <array>
#include <iterator>
#include <string_view>

#include "common/case_folding.h"

namespace navro {

namespace {

struct WordName {
  std::string_view text;
  PascalWord word;
};

// By length.
constexpr WordName kWords[] = {
    {"of", PascalWord::kOf},
    {"asm", PascalWord::kAsm},
    {"end", PascalWord::kEnd},
    {"try", PascalWord::kTry},
    {"var", PascalWord::kVar},
    {"case", PascalWord::kCase},
    {"type", PascalWord::kType},
    {"unit", PascalWord::kUnit},
    {"uses", PascalWord::kUses},
    {"begin", PascalWord::kBegin},
    {"class", PascalWord::kClass},
    {"const", PascalWord::kConst},
    {"label", PascalWord::kLabel},
    {"object", PascalWord::kObject},
    {"packed", PascalWord::kPacked},
    {"public", PascalWord::kPublic},
    {"record", PascalWord::kRecord},
    {"strict", PascalWord::kStrict},
    {"exports", PascalWord::kExports},
    {"private", PascalWord::kPrivate},
    {"function", PascalWord::kFunction},
    {"operator", PascalWord::kOperator},
    {"property", PascalWord::kProperty},
    {"automated", PascalWord::kAutomated},
    {"interface", PascalWord::kInterface},
    {"procedure", PascalWord::kProcedure},
    {"protected", PascalWord::kProtected},
    {"published", PascalWord::kPublished},
    {"threadvar", PascalWord::kThreadvar},
    {"destructor", PascalWord::kDestructor},
    {"constructor", PascalWord::kConstructor},
    {"finalization", PascalWord::kFinalization},
    {"dispinterface", PascalWord::kDispinterface},
    {"implementation", PascalWord::kImplementation},
    {"initialization", PascalWord::kInitialization},
    {"resourcestring", PascalWord::kResourcestring},
};

// For each length and first letter (folded to 5 bits), the range of kWords
// that holds every word of that length beginning so: most identifiers meet
// no word there, and the others one or a few.
struct WordRange {
  unsigned char begin = 0, end = 0;
};
constexpr auto kWordRanges = [] {
  std::array<std::array<WordRange, 32>, 16> ranges{};
  for (size_t i = 0; i < std::size(kWords); ++i) {
    WordRange& range = ranges[kWords[i].text.size()][kWords[i].text[0] & 31];
    // An empty range has begin equal to end, so the first word met sets begin and later ones only
    // move end. For length 9 and "p", procedure, protected and published at indices 25 to 27 give
    // begin 25 and end 28.
    if (range.begin == range.end) range.begin = static_cast<unsigned char>(i);
    range.end = static_cast<unsigned char>(i + 1);
  }
  return ranges;
}();

}  // namespace

PascalWord Classify(const PascalToken& t) {
  if (t.kind != PascalToken::kIdentifier || t.escaped) return PascalWord::kNone;
  size_t size = t.text.size();
  // These are the lengths of the shortest and longest words in kWords. The check also keeps
  // text[0] and the row index within bounds, so a longer word in the table needs a higher limit
  // here.
  if (size < 2 || size > 14) return PascalWord::kNone;
  char first = static_cast<char>(t.text[0] | 0x20);
  const WordRange range = kWordRanges[size][first & 31];
  for (size_t i = range.begin; i < range.end; ++i) {
    // Five bits do not identify a letter: a first byte of 0xC3 lands in the slot of "c", as both
    // give 3. Comparing the first character turns such a token away before the full comparison.
    if (kWords[i].text[0] == first && SameTextAscii(t.text, kWords[i].text)) return kWords[i].word;
  }
  return PascalWord::kNone;
}

bool IsRoutineWord(PascalWord w) {
  return w == PascalWord::kProcedure || w == PascalWord::kFunction ||
         w == PascalWord::kConstructor || w == PascalWord::kDestructor ||
         w == PascalWord::kOperator;
}

bool IsHeadingDirective(const PascalToken& t) {
  static constexpr std::string_view kDirectives[] = {
      "abstract",     "assembler", "cdecl",    "deprecated", "dispid",   "dynamic",
      "experimental", "export",    "external", "far",        "final",    "forward",
      "inline",       "interrupt", "library",  "local",      "message",  "near",
      "nostackframe", "overload",  "override", "pascal",     "platform", "register",
      "reintroduce",  "safecall",  "static",   "stdcall",    "varargs",  "virtual",
      "winapi"};
  if (t.kind != PascalToken::kIdentifier || t.escaped) return false;
  for (std::string_view d : kDirectives) {
    if (SameTextAscii(t.text, d)) return true;
  }
  return false;
}

}  // namespace navro
