/*
 * Sorts identifier tokens into the words that scans of a unit act on. Classify turns one token
 * into a PascalWord by searching only the kWords entries of the token's length, whose bounds
 * kFirstOfLength holds, worked out at compile time. IsRoutineWord groups results of Classify,
 * while IsHeadingDirective takes the token itself and searches a list of its own.
 */
#include "unitconv/pascal_words.h"

#include <array>
#include <string_view>

#include "common/case_folding.h"

namespace navro {

namespace {

struct WordName {
  std::string_view text;
  PascalWord word;
};

// By length, so that an identifier is compared only with the words of its
// length.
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

// Where the words of each length begin in kWords.
constexpr auto kFirstOfLength = [] {
  std::array<unsigned char, 16> first{};
  size_t count = sizeof kWords / sizeof kWords[0];
  // `i` carries on from length to length, so kWords must stay sorted by length: a word put after a
  // longer one would not be found. Length 3 gives 1, length 4 gives 5, and length 15 gives 36, the
  // end of the table.
  for (size_t length = 0, i = 0; length < first.size(); ++length) {
    while (i < count && kWords[i].text.size() < length) ++i;
    first[length] = static_cast<unsigned char>(i);
  }
  return first;
}();

}  // namespace

PascalWord Classify(const PascalToken& t) {
  if (t.kind != PascalToken::kIdentifier || t.escaped) return PascalWord::kNone;
  size_t size = t.text.size();
  // Besides sparing a search, the upper bound keeps `size + 1` inside the 16 entries of
  // kFirstOfLength; a longer word in kWords needs both raised.
  if (size < 2 || size > 14) return PascalWord::kNone;
  // Setting bit 0x20 makes an ASCII capital small, so one byte decides whether the full comparison
  // is worth it: `END` walks entries 1 to 4 but is compared in full only with `end`.
  char first = static_cast<char>(t.text[0] | 0x20);
  for (size_t i = kFirstOfLength[size]; i < kFirstOfLength[size + 1]; ++i) {
    if (kWords[i].text[0] == first && SameTextAscii(t.text, kWords[i].text)) return kWords[i].word;
  }
  return PascalWord::kNone;
}

bool IsRoutineWord(PascalWord w) {
  return w == PascalWord::kProcedure || w == PascalWord::kFunction ||
         w == PascalWord::kConstructor || w == PascalWord::kDestructor ||
         w == PascalWord::kOperator;
}

// An ordinary name such as Message passes too, since only the token's spelling is tested; ask only
// where a directive can stand.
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
