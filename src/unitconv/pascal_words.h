// The words of Object Pascal that the scans of a unit follow: reserved
// words, section words and routine directives, told by one look-up each.
#ifndef UNITCONV_PASCAL_WORDS_H_
#define UNITCONV_PASCAL_WORDS_H_

#include "unitconv/pascal_lexer.h"

namespace navro {

enum class PascalWord {
  kNone,
  kAsm,
  kAutomated,
  kBegin,
  kCase,
  kClass,
  kConst,
  kConstructor,
  kDestructor,
  kDispinterface,
  kEnd,
  kExports,
  kFinalization,
  kFunction,
  kImplementation,
  kInitialization,
  kInterface,
  kLabel,
  kObject,
  kOf,
  kOperator,
  kPacked,
  kPrivate,
  kProcedure,
  kProperty,
  kProtected,
  kPublic,
  kPublished,
  kRecord,
  kResourcestring,
  kStrict,
  kThreadvar,
  kTry,
  kType,
  kUnit,
  kUses,
  kVar,
};

// The word an identifier token is, in any letter case; kNone for every other
// token and for an escaped identifier.
PascalWord Classify(const PascalToken& t);

bool IsRoutineWord(PascalWord w);

// A directive that may follow a routine heading, closed by its own ";".
bool IsHeadingDirective(const PascalToken& t);

}  // namespace navro

#endif  // UNITCONV_PASCAL_WORDS_H_
