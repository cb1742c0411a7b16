#include "unitconv/unit_structure.h"

#include <array>

#include "common/case_folding.h"
#include "unitconv/pascal_lexer.h"
#include "unitconv/pascal_words.h"

namespace navro {

namespace {

// Routines nested deeper than this are no real code; the reading stops
// there, and what lies beyond is not found.
constexpr int kMaxNesting = 64;

bool IsVisibilityWord(PascalWord w) {
  return w == PascalWord::kPrivate || w == PascalWord::kProtected || w == PascalWord::kPublic ||
         w == PascalWord::kPublished || w == PascalWord::kAutomated;
}

// The words that a block's statements are read for: those that open and
// close blocks, and those that show a block was never closed.
constexpr PascalLexer::WordFilter kStatementWords = [] {
  PascalLexer::WordFilter filter{};
  for (std::string_view word :
       {"begin", "case", "try", "asm", "end", "procedure", "function", "constructor", "destructor",
        "implementation", "initialization", "finalization"}) {
    filter.Add(word);
  }
  return filter;
}();

// What a parameter list looks like to the handler tests.
enum class Params { kNone, kSender, kOther };  // kSender: (Name: TObject)

SourcePos Start(const PascalToken& t) { return {t.line, t.column}; }
bool IsBefore(SourcePos a, SourcePos b) {
  return a.line < b.line || (a.line == b.line && a.column < b.column);
}
SourcePos End(const PascalToken& t) { return {t.line, t.column + t.text.size()}; }

class StructureReader {
 public:
  StructureReader(const LineList& lines, std::string_view form_class,
                  std::string_view component_name, std::string_view unit_name, bool any_ancestor)
      : lexer_(lines, 0),
        form_class_(form_class),
        component_(component_name),
        unit_name_(unit_name),
        any_ancestor_(any_ancestor) {
    lexer_.ReportDirectives();
    Read(&cur_);
    Read(&next_);
  }

  UnitStructure Run() {
    while (!AtEnd() && !Is(PascalWord::kUnit) && !Is(PascalWord::kInterface)) Advance();
    if (Is(PascalWord::kUnit)) {
      // The heading is the unit's dotted name, perhaps with hint words such
      // as platform or deprecated 'text', and its ";". It ends at anything
      // else (a reserved word too), so that a heading without its ";" never
      // takes in what follows.
      SourcePos begin = Start(cur_.t);
      Advance();
      while (!AtEnd() && !Is(PascalWord::kInterface) &&
             (IsPlainName(cur_) || cur_.t.kind == PascalToken::kString || cur_.t.IsSymbol('.'))) {
        Advance();
      }
      if (cur_.t.IsSymbol(';')) Advance();
      u_.heading = {begin, last_end_};
    }
    while (!AtEnd() && !Is(PascalWord::kInterface)) Advance();
    if (AtEnd()) return std::move(u_);
    u_.interface_keyword = Start(cur_.t);
    Advance();
    ReadInterface();
    if (!Is(PascalWord::kImplementation)) return std::move(u_);
    u_.implementation_keyword = Start(cur_.t);
    Advance();
    ReadImplementation();
    return std::move(u_);
  }

 private:
  struct Token {
    PascalToken t;
    PascalWord w = PascalWord::kNone;
  };

  bool AtEnd() const { return cur_.t.kind == PascalToken::kEnd || gave_up_; }
  bool Is(PascalWord w) const { return cur_.w == w; }
  bool IsName(const Token& token, std::string_view name) const {
    return token.t.kind == PascalToken::kIdentifier && SameTextAscii(token.t.Name(), name);
  }
  // An identifier that no word of the reading claims.
  static bool IsPlainName(const Token& token) {
    return token.t.kind == PascalToken::kIdentifier && token.w == PascalWord::kNone;
  }

  // The next token of the code that is compiled when every condition of
  // {$IF...} holds: the branches after {$ELSE} are passed over, so that the
  // blocks counted are those of one set of conditions.
  void Read(Token* token) {
    for (;;) {
      if (skimming_) {
        lexer_.NextWord(kStatementWords, &token->t);
      } else {
        lexer_.Next(&token->t);
      }
      if (token->t.kind == PascalToken::kEnd) break;
      if (token->t.kind == PascalToken::kDirective) {
        ReadDirective(token->t);
      } else if (skip_depth_ == 0) {
        break;
      }
    }
    token->w = Classify(token->t);
  }

  void ReadDirective(const PascalToken& t) {
    // The form's resource counts in every branch: units for two compilers
    // name theirs in a branch of its own. A directive read again after the
    // statements were skimmed is counted once.
    FormDirective kind = ClassifyFormDirective(t.text, unit_name_);
    SourcePos at = Start(t);
    if (kind != FormDirective::kNone &&
        (u_.form_loads.empty() || IsBefore(u_.form_loads.back().span.begin, at))) {
      u_.form_loads.push_back({{at, End(t)}, kind, open_conditions_ > 0 || skip_depth_ > 0});
    }
    std::string_view text = t.text.substr(t.text[0] == '{' ? 2 : 3);
    size_t length = 0;
    while (length < text.size() && IsIdentifierByte(text[length])) ++length;
    std::string name = UpperCase(text.substr(0, length));
    bool opens = name == "IF" || name == "IFDEF" || name == "IFNDEF" || name == "IFOPT";
    bool closes = name == "ENDIF" || name == "IFEND";
    if (skip_depth_ > 0) {
      if (opens) ++skip_depth_;
      if (closes && --skip_depth_ == 0) --open_conditions_;
      return;
    }
    if (opens) ++open_conditions_;
    if (closes && open_conditions_ > 0) --open_conditions_;
    if ((name == "ELSE" || name == "ELSEIF") && open_conditions_ > 0) skip_depth_ = 1;
  }

  void Advance() {
    if (cur_.t.kind == PascalToken::kEnd) return;
    last_end_ = End(cur_.t);
    prev_is_equals_ = cur_.t.IsSymbol('=') || Is(PascalWord::kPacked);
    cur_ = next_;
    if (skimming_) {
      after_cur_ = after_next_;
      skimmed_ = true;
    }
    Read(&next_);
    if (skimming_) after_next_ = {lexer_, open_conditions_, skip_depth_};
  }

  // Statements are skimmed: the token after the current one is then the
  // next word that counts, and what stands between is read only on demand.
  void StartSkimming() {
    skimming_ = true;
    skimmed_ = false;
    after_next_ = {lexer_, open_conditions_, skip_depth_};
  }
  void StopSkimming() {
    skimming_ = false;
    if (!skimmed_) return;  // the next token was read in full
    lexer_ = after_cur_.lexer;
    open_conditions_ = after_cur_.open_conditions;
    skip_depth_ = after_cur_.skip_depth;
    Read(&next_);
  }
  // The token that follows the current one in the text.
  Token Following() {
    if (!skimmed_) return next_;
    Token token;
    PascalLexer lexer = after_cur_.lexer;
    do {
      lexer.Next(&token.t);
    } while (token.t.kind == PascalToken::kDirective);
    token.w = Classify(token.t);
    return token;
  }

  // From "(" through its ")".
  void SkipParenthesized() {
    int depth = 0;
    do {
      if (cur_.t.IsSymbol('(') || cur_.t.IsSymbol('[')) ++depth;
      if (cur_.t.IsSymbol(')') || cur_.t.IsSymbol(']')) --depth;
      Advance();
    } while (depth > 0 && !AtEnd());
  }

  Params ReadParams() {
    if (!cur_.t.IsSymbol('(')) return Params::kNone;
    Token first[5];
    int count = 0, depth = 0;
    do {
      if (cur_.t.IsSymbol('(')) ++depth;
      if (cur_.t.IsSymbol(')')) --depth;
      if (count < 5) first[count] = cur_;
      ++count;
      Advance();
    } while (depth > 0 && !AtEnd());
    if (count == 2) return Params::kNone;  // ()
    bool sender = count == 5 && IsPlainName(first[1]) && first[2].t.IsSymbol(':') &&
                  IsName(first[3], "TObject") && first[4].t.IsSymbol(')');
    return sender ? Params::kSender : Params::kOther;
  }

  // A class, object or interface type opens a body that its "end" closes,
  // unless it is only declared ahead ("class;", "class(TBase);") or a class
  // reference ("class of"). At the word; true when a body follows, with the
  // position after the word and its ancestors.
  bool OpensBody() {
    Advance();
    if (cur_.t.IsSymbol('(')) SkipParenthesized();
    return !cur_.t.IsSymbol(';') && !Is(PascalWord::kOf);
  }

  bool IsTypeOpener() const {
    return Is(PascalWord::kRecord) ||
           ((Is(PascalWord::kClass) || Is(PascalWord::kObject) || Is(PascalWord::kInterface) ||
             Is(PascalWord::kDispinterface)) &&
            prev_is_equals_);
  }

  // Inside a body, through the "end" that closes it.
  void SkipBody() {
    int depth = 1;
    while (!AtEnd() && !Is(PascalWord::kImplementation)) {
      if (Is(PascalWord::kRecord)) {
        ++depth;
      } else if (IsTypeOpener()) {
        if (OpensBody()) ++depth;
        continue;
      } else if (Is(PascalWord::kEnd) && --depth == 0) {
        Advance();
        return;
      }
      Advance();
    }
  }

  bool IsDeclarationStop() const {
    return Is(PascalWord::kImplementation) || Is(PascalWord::kInitialization) ||
           Is(PascalWord::kFinalization) || Is(PascalWord::kBegin) || Is(PascalWord::kEnd);
  }

  // Through the ";" that ends a declaration, with the bodies of the types it
  // declares; stops in front of a word that no declaration holds (callers
  // pass such words themselves).
  void SkipDeclaration() {
    while (!AtEnd() && !IsDeclarationStop()) {
      if (cur_.t.IsSymbol(';')) {
        Advance();
        return;
      }
      if (cur_.t.IsSymbol('(') || cur_.t.IsSymbol('[')) {
        SkipParenthesized();
      } else if (Is(PascalWord::kRecord)) {
        Advance();
        SkipBody();
      } else if (IsTypeOpener()) {
        if (OpensBody()) SkipBody();
      } else {
        Advance();
      }
    }
  }

  // Past ";" and the directives after a heading; false for a heading that
  // declares ahead, names an external routine or holds its machine code (no
  // body follows).
  bool SkipHeadingRest() {
    while (!AtEnd() && !cur_.t.IsSymbol(';') && !IsDeclarationStop() && !Is(PascalWord::kVar) &&
           !Is(PascalWord::kConst) && !Is(PascalWord::kType) && !IsRoutineWord(cur_.w)) {
      if (cur_.t.IsSymbol('(')) {
        SkipParenthesized();
      } else {
        Advance();
      }
    }
    if (cur_.t.IsSymbol(';')) Advance();
    bool has_body = true;
    while (IsHeadingDirective(cur_.t) && !next_.t.IsSymbol(':') && !next_.t.IsSymbol(',')) {
      // inline(...) is the old machine-code routine: its code is its body.
      if (IsName(cur_, "forward") || IsName(cur_, "external") ||
          (IsName(cur_, "inline") && next_.t.IsSymbol('('))) {
        has_body = false;
      }
      while (!AtEnd() && !cur_.t.IsSymbol(';') && !IsDeclarationStop()) Advance();
      if (cur_.t.IsSymbol(';')) Advance();
    }
    return has_body;
  }

  // --- the interface ---------------------------------------------------------

  void ReadInterface() {
    enum { kOther, kTypes, kVars } mode = kOther;
    while (!AtEnd() && !Is(PascalWord::kImplementation)) {
      switch (cur_.w) {
        case PascalWord::kType:
          EndVarSection();
          mode = kTypes;
          Advance();
          continue;
        case PascalWord::kVar:
        case PascalWord::kThreadvar:
          EndVarSection();
          mode = kVars;
          var_keyword_ = {Start(cur_.t), End(cur_.t)};
          Advance();
          continue;
        case PascalWord::kConst:
        case PascalWord::kResourcestring:
        case PascalWord::kLabel:
          EndVarSection();
          mode = kOther;
          Advance();
          continue;
        case PascalWord::kEnd:
          if (next_.t.IsSymbol('.')) {
            EndVarSection();
            return;
          }
          Advance();
          continue;
        case PascalWord::kBegin:
        case PascalWord::kInitialization:
        case PascalWord::kFinalization:
        case PascalWord::kInterface:
          Advance();
          continue;
        default:
          break;
      }
      if (IsRoutineWord(cur_.w)) {
        EndVarSection();
        mode = kOther;
        ReadRoutineDeclaration();
      } else if (mode == kTypes) {
        ReadTypeDeclaration(true);
      } else if (mode == kVars) {
        ReadVarDeclaration();
      } else {
        SkipDeclaration();
      }
    }
    EndVarSection();
  }

  // A var section that held the form variable alone loses its "var" too.
  void EndVarSection() {
    if (var_keyword_.found() && var_declarations_ == 1 && section_has_form_variable_) {
      u_.var_keyword = var_keyword_;
    }
    var_keyword_ = {};
    var_declarations_ = 0;
    section_has_form_variable_ = false;
  }

  void ReadVarDeclaration() {
    SourcePos begin = Start(cur_.t);
    Token name = cur_;
    int names = 0;
    while (cur_.t.kind == PascalToken::kIdentifier) {
      ++names;
      Advance();
      if (!cur_.t.IsSymbol(',')) break;
      Advance();
    }
    bool of_form_class = false;
    if (cur_.t.IsSymbol(':')) {
      Advance();
      of_form_class = IsName(cur_, form_class_) && next_.t.IsSymbol(';');
    }
    SkipDeclaration();
    ++var_declarations_;
    if (names == 1 && of_form_class && !u_.form_variable.found()) {
      u_.form_variable = {begin, last_end_};
      u_.form_variable_name = std::string(name.t.text);
      section_has_form_variable_ = true;
    }
  }

  // "procedure Register;" of the interface; other headings are passed.
  void ReadRoutineDeclaration() {
    SourcePos begin = Start(cur_.t);
    bool is_procedure = Is(PascalWord::kProcedure);
    Advance();
    bool is_register = is_procedure && IsName(cur_, "Register") && !next_.t.IsSymbol('.');
    Advance();
    is_register = ReadParams() == Params::kNone && is_register && cur_.t.IsSymbol(';');
    SkipHeadingRest();
    if (is_register && !u_.register_declaration.found())
      u_.register_declaration = {begin, last_end_};
  }

  // "Name = type;" in a type section; the form class is read member by
  // member when `may_be_form` holds.
  void ReadTypeDeclaration(bool may_be_form) {
    if (cur_.t.kind != PascalToken::kIdentifier || !next_.t.IsSymbol('=')) {
      SkipDeclaration();
      return;
    }
    Token name = cur_;
    Advance();
    Advance();
    if (Is(PascalWord::kPacked)) Advance();
    bool is_class = Is(PascalWord::kClass);
    if (!IsTypeOpener()) {
      SkipDeclaration();
      return;
    }
    if (Is(PascalWord::kRecord)) {
      Advance();
      SkipBody();
      SkipDeclaration();
      return;
    }
    Advance();
    bool from_form = false;
    if (cur_.t.IsSymbol('(')) {
      Advance();
      // A unit-qualified ancestor counts too: Forms.TForm.
      Token last = cur_;
      while (cur_.t.kind == PascalToken::kIdentifier && next_.t.IsSymbol('.')) {
        Advance();
        Advance();
        last = cur_;
      }
      from_form = (any_ancestor_ || IsName(last, "TForm") || IsName(last, "TFrame")) &&
                  (next_.t.IsSymbol(')') || next_.t.IsSymbol(','));
      while (!AtEnd() && !cur_.t.IsSymbol(')') && !cur_.t.IsSymbol(';')) Advance();
      if (cur_.t.IsSymbol(')')) Advance();
    }
    if (cur_.t.IsSymbol(';') || Is(PascalWord::kOf)) {
      SkipDeclaration();
      return;
    }
    if (may_be_form && is_class && from_form && !u_.class_header.found() &&
        IsName(name, form_class_)) {
      u_.class_header = {Start(name.t), last_end_};
      ReadFormClassBody();
    } else {
      SkipBody();
    }
    SkipDeclaration();
  }

  void ReadFormClassBody() {
    bool class_member = false;  // "class procedure", "class var"
    while (!AtEnd() && !Is(PascalWord::kImplementation)) {
      if (Is(PascalWord::kEnd)) {
        u_.class_closed = true;
        u_.class_end = Start(cur_.t);
        if (u_.public_keyword.found() && !u_.public_end.found()) u_.public_end = u_.class_end;
        Advance();
        return;
      }
      bool strict = Is(PascalWord::kStrict) &&
                    (next_.w == PascalWord::kPrivate || next_.w == PascalWord::kProtected);
      if (strict || IsVisibilityWord(cur_.w)) {
        if (u_.public_keyword.found() && !u_.public_end.found()) u_.public_end = Start(cur_.t);
        if (Is(PascalWord::kPublic) && !u_.public_keyword.found())
          u_.public_keyword = Start(cur_.t);
        if (Is(PascalWord::kPublished) && !u_.published_keyword.found())
          u_.published_keyword = Start(cur_.t);
        if (strict) Advance();
        Advance();
        class_member = false;
        continue;
      }
      if (Is(PascalWord::kClass)) {
        class_member = true;
        Advance();
        continue;
      }
      if (Is(PascalWord::kType) || Is(PascalWord::kConst) || Is(PascalWord::kVar)) {
        Advance();
        continue;
      }
      if (IsRoutineWord(cur_.w)) {
        ReadMethodDeclaration(class_member);
      } else if (IsDeclarationStop()) {
        Advance();  // no member begins so; the class is read on
      } else {
        ReadField();
      }
      class_member = false;
    }
  }

  void ReadMethodDeclaration(bool class_member) {
    SourcePos begin = Start(cur_.t);
    PascalWord kind = cur_.w;
    Advance();
    Token name = cur_;
    Advance();
    if (cur_.t.IsSymbol('.')) {  // a method resolution clause
      SkipDeclaration();
      return;
    }
    Params params = ReadParams();
    SkipHeadingRest();
    if (class_member) return;
    SourceSpan span{begin, last_end_};
    auto take = [&](SourceSpan* place) {
      if (!place->found()) *place = span;
    };
    if (kind == PascalWord::kProcedure && params == Params::kSender) {
      if (IsName(name, "FormCreate")) take(&u_.create_declaration);
      if (IsName(name, "FormDestroy")) take(&u_.destroy_declaration);
    } else if (kind == PascalWord::kConstructor && IsName(name, "Create")) {
      take(&u_.constructor_declaration);
    } else if (kind == PascalWord::kDestructor && IsName(name, "Destroy")) {
      take(&u_.destructor_declaration);
    }
  }

  void ReadField() {
    SourcePos begin = Start(cur_.t);
    bool is_component = IsName(cur_, component_) && next_.t.IsSymbol(':');
    SkipDeclaration();
    if (is_component && !u_.component_field.found()) u_.component_field = {begin, last_end_};
  }

  // --- the implementation ----------------------------------------------------

  void ReadImplementation() {
    bool types = false;
    while (!AtEnd()) {
      switch (cur_.w) {
        case PascalWord::kInitialization:
        case PascalWord::kFinalization:
        case PascalWord::kBegin:
          u_.end_place = Start(cur_.t);
          FindFinalEnd();
          return;
        case PascalWord::kEnd:
          if (next_.t.IsSymbol('.')) {
            u_.end_place = Start(cur_.t);
            u_.has_final_end = true;
            return;
          }
          Advance();
          continue;
        case PascalWord::kClass:
          if (IsRoutineWord(next_.w)) {
            ReadRoutine(0, true);
          } else {
            Advance();
          }
          continue;
        case PascalWord::kType:
          types = true;
          Advance();
          continue;
        case PascalWord::kVar:
        case PascalWord::kThreadvar:
        case PascalWord::kConst:
        case PascalWord::kResourcestring:
        case PascalWord::kLabel:
          types = false;
          Advance();
          continue;
        case PascalWord::kImplementation:
        case PascalWord::kInterface:
          Advance();
          continue;
        default:
          break;
      }
      if (IsRoutineWord(cur_.w)) {
        types = false;
        ReadRoutine(0, false);
      } else if (types) {
        ReadTypeDeclaration(false);
      } else {
        SkipDeclaration();
      }
    }
  }

  void FindFinalEnd() {
    Advance();
    while (!AtEnd() && !(Is(PascalWord::kEnd) && next_.t.IsSymbol('.'))) Advance();
    u_.has_final_end = !AtEnd();
  }

  // A routine from its first word (or the "class" in front of it) through
  // the ";" after its "end". Nested routines are read the same way.
  void ReadRoutine(int depth, bool class_member) {
    if (depth > kMaxNesting) {
      gave_up_ = true;
      return;
    }
    RoutineBody body;
    body.whole.begin = Start(cur_.t);
    if (class_member) Advance();
    PascalWord kind = cur_.w;
    Advance();
    Token parts[3];
    int count = 0;
    while (cur_.t.kind == PascalToken::kIdentifier) {
      if (count < 3) parts[count] = cur_;
      ++count;
      Advance();
      if (!cur_.t.IsSymbol('.')) break;
      Advance();
    }
    Params params = ReadParams();
    if (!SkipHeadingRest()) return;
    body.heading_end = last_end_;
    bool types = false;
    while (!Is(PascalWord::kBegin) && !Is(PascalWord::kAsm)) {
      if (AtEnd() || IsDeclarationStop()) return;  // no body: the routine is not closed
      if (IsRoutineWord(cur_.w)) {
        types = false;
        ReadRoutine(depth + 1, false);
        if (gave_up_) return;
        continue;
      }
      if (Is(PascalWord::kType)) {
        types = true;
        Advance();
      } else if (Is(PascalWord::kVar) || Is(PascalWord::kConst) || Is(PascalWord::kLabel) ||
                 Is(PascalWord::kThreadvar) || Is(PascalWord::kResourcestring)) {
        types = false;
        Advance();
      } else if (types) {
        ReadTypeDeclaration(false);
      } else {
        SkipDeclaration();
      }
    }
    body.begin = {Start(cur_.t), End(cur_.t)};
    if (!ReadBlock(&body.end)) return;
    Advance();
    if (cur_.t.IsSymbol(';')) Advance();
    body.whole.end = last_end_;
    if (depth == 0 && !class_member) Match(kind, parts, count, params, body);
  }

  // Statements from "begin" or "asm" to the "end" that closes the block,
  // which stays the current token. False when the block is never closed: the
  // unit's "end." or another routine's heading comes first.
  bool ReadBlock(SourcePos* end) {
    StartSkimming();
    bool closed = CountBlock(end);
    StopSkimming();
    return closed;
  }

  bool CountBlock(SourcePos* end) {
    int depth = 0;
    while (!AtEnd()) {
      switch (cur_.w) {
        case PascalWord::kBegin:
        case PascalWord::kCase:
        case PascalWord::kTry:
          ++depth;
          break;
        case PascalWord::kAsm:
          ++depth;
          // Assembler through its "end": its operands are no Pascal.
          Advance();
          while (!AtEnd() && !Is(PascalWord::kEnd)) Advance();
          continue;
        case PascalWord::kEnd:
          if (Following().t.IsSymbol('.')) return false;
          if (--depth == 0) {
            *end = Start(cur_.t);
            return true;
          }
          break;
        case PascalWord::kProcedure:
        case PascalWord::kFunction:
        case PascalWord::kConstructor:
        case PascalWord::kDestructor:
          if (IsPlainName(Following())) return false;
          break;
        case PascalWord::kImplementation:
        case PascalWord::kInitialization:
        case PascalWord::kFinalization:
          return false;
        default:
          break;
      }
      Advance();
    }
    return false;
  }

  void Match(PascalWord kind, const Token* parts, int count, Params params,
             const RoutineBody& body) {
    auto take = [&](RoutineBody* place) {
      if (!place->whole.found()) *place = body;
    };
    if (count == 1) {
      if (kind == PascalWord::kProcedure && IsName(parts[0], "Register") &&
          params == Params::kNone) {
        take(&u_.register_body);
      }
      return;
    }
    if (count != 2 || !IsName(parts[0], form_class_)) return;
    const Token& name = parts[1];
    if (kind == PascalWord::kProcedure && params != Params::kOther) {
      if (IsName(name, "FormCreate")) take(&u_.create_body);
      if (IsName(name, "FormDestroy")) take(&u_.destroy_body);
    } else if (kind == PascalWord::kConstructor && IsName(name, "Create")) {
      take(&u_.constructor_body);
    } else if (kind == PascalWord::kDestructor && IsName(name, "Destroy")) {
      take(&u_.destructor_body);
    }
  }

  PascalLexer lexer_;
  std::string_view form_class_;
  std::string_view component_;
  std::string_view unit_name_;
  bool any_ancestor_;
  Token cur_, next_;
  SourcePos last_end_;           // just past the last token passed
  bool prev_is_equals_ = false;  // the token before is "=" or "packed"
  bool gave_up_ = false;
  // While statements are skimmed: where the lexer stood after the current
  // and after the next token, to read on from there.
  struct LexerState {
    PascalLexer lexer;
    int open_conditions;
    int skip_depth;
  };
  bool skimming_ = false;
  bool skimmed_ = false;  // a token was read so since skimming began
  LexerState after_cur_{lexer_, 0, 0}, after_next_{lexer_, 0, 0};
  int open_conditions_ = 0;  // the {$IF...} whose {$ENDIF} is still to come
  int skip_depth_ = 0;       // in a branch passed over: 1 + the conditions opened in it
  UnitStructure u_;
  SourceSpan var_keyword_;
  int var_declarations_ = 0;
  bool section_has_form_variable_ = false;
};

}  // namespace

UnitStructure ReadUnitStructure(const LineList& lines, std::string_view form_class,
                                std::string_view component_name, std::string_view unit_name,
                                bool any_ancestor) {
  return StructureReader(lines, form_class, component_name, unit_name, any_ancestor).Run();
}

bool HoldsNoCode(std::string_view text) {
  PascalLexer lexer(text);
  lexer.ReportDirectives();
  PascalToken token;
  lexer.Next(&token);
  return token.kind == PascalToken::kEnd && !lexer.EndedInComment();
}

}  // namespace navro
