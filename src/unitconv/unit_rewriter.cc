#include "unitconv/unit_rewriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/case_folding.h"
#include "common/line_list.h"
#include "common/show_msg.h"
#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/message_box.h"
#include "unitconv/ancestor_unit_edits.h"
#include "unitconv/code_uses.h"
#include "unitconv/component_units.h"
#include "unitconv/review_places.h"
#include "unitconv/tracked_lines.h"
#include "unitconv/unit_structure.h"
#include "unitconv/uses_entry.h"

namespace navro {

namespace {

// The unit a panel component needs in its interface uses clause.
constexpr char kPanelUnit[] = "ExtCtrls";

const char kBanner[] = "Component unit created.";

// The form file's names hold at most 63 characters, so the resource is named
// after the first 63 characters of the component class.
constexpr size_t kResourceNameLength = 63;

// `text` as a Pascal string literal's contents: each apostrophe doubled.
std::string QuotedForLiteral(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

// Writes to `out` the line with `component_class` in place of the form class
// name wherever `key` (a blank, that name and a full stop) stands in `line`,
// in any letter case. The search goes on behind each replacement, so inserted
// text is never looked at again. Returns false, leaving `out` alone, when the
// line holds no occurrence.
bool RenameQualifiers(std::string_view line, std::string_view key, std::string_view component_class,
                      std::string* out) {
  size_t at = FindIgnoringCase(line, key);
  if (at == std::string_view::npos) return false;
  out->clear();
  size_t done = 0;  // the part of `line` already copied to `out`
  while (at != std::string_view::npos) {
    out->append(line.substr(done, at + 1 - done)).append(component_class);
    done = at + key.size() - 1;  // the full stop and what follows stay
    at = FindIgnoringCase(line, key, done);
  }
  out->append(line.substr(done));
  return true;
}

// What the rewriting tells the user when the unit lacks a place it needs:
// the place is named by the key of its line in the IDE's layout. The form
// stage has already written the component's resource; without the unit it
// is of no use, so it goes, and no target file is left behind.
class MissingLineReport {
 public:
  explicit MissingLineReport(const JobFields& job) : job_(job) {}

  // Shows "Line "KEY" not found in SOURCE." (the key in capitals), deletes
  // the target's ".res" file (a missing one is no error) and raises EAbort.
  [[noreturn]] void ReportMissingLine(std::string_view key) const {
    ShowMsg(Format("Line \"%s\" not found in %s.", {UpperCase(key), job_.SourceUnit}),
            kMbIconError);
    DeleteFile(ChangeFileExt(job_.TargetUnit, ".res"));
    Abort();
  }

 private:
  const JobFields& job_;
};

// The rewriting itself, on the loaded lines. The places come from the
// unit's structure, read once before the first edit; the comments name what
// each group of edits achieves in the generated unit.
class UnitRewriter {
 public:
  UnitRewriter(LineList& lines, const JobFields& job)
      : lines_(lines), job_(job), ed_(job), edits_(lines) {}

  RewrittenUnit Run() {
    bool inherits = !job_.AncestorUnit.empty();
    s_ = ReadUnitStructure(lines_, job_.FormClass, job_.ComponentName,
                           ChangeFileExt(ExtractFileName(job_.SourceUnit), ""), inherits);
    // The uses clause as it stands before the first edit: its places are
    // followed through the edits from there.
    if (job_.WholeForm) panel_uses_ = FindInterfaceUses(lines_, kPanelUnit);
    if (inherits) {
      uses_ = InterfaceUses(lines_);
      source_classes_ = InterfaceClasses(lines_);
    }
    RewriteHeadingAndResource();
    DeleteFormVariable();
    RewriteClassHeader();
    if (job_.WholeForm) AddPanelUnit();
    if (inherits) RewriteAncestorUses();
    CollectConstructor();
    CollectDestructor();
    if (!s_.class_closed) ed_.ReportMissingLine("  end;");
    RemoveOldConstructorAndDestructor();
    InsertDeclarationsAndBodies();
    RewriteRegistration();
    RenameMethodQualifiers();
    RewrittenUnit unit;
    unit.form_variable = s_.form_variable_name;
    unit.create_moved = s_.create_declaration.found();
    unit.destroy_moved = s_.destroy_declaration.found();
    if (inherits) unit.ancestor_places = AncestorPlaces();
    return unit;
  }

 private:
  // Replaces the text of `span`: a span with nothing else on its lines gives
  // way to `whole_line`, any other to `text`.
  void ReplaceSpan(SourceSpan span, std::string_view whole_line, std::string_view text) {
    SourcePos begin = edits_.Now(span.begin), end = edits_.Now(span.end);
    if (IsBlank(lines_.Get(begin.line).substr(0, begin.column)) &&
        HoldsNoCode(lines_.Get(end.line).substr(end.column))) {
      edits_.Replace({begin.line, 0}, {end.line, lines_.Get(end.line).size()}, whole_line);
    } else {
      edits_.Replace(begin, end, text);
    }
  }

  // Removes the text of `span`, with its lines when they hold nothing else.
  // With `blank_after`, the line after a removed routine goes too when it
  // holds only blanks and tabs: the blank line that separates two routines.
  void DeleteSpan(SourceSpan span, bool blank_after) {
    SourcePos begin = edits_.Now(span.begin), end = edits_.Now(span.end);
    if (!IsBlank(lines_.Get(begin.line).substr(0, begin.column)) ||
        !HoldsNoCode(lines_.Get(end.line).substr(end.column))) {
      edits_.Replace(begin, end, "");
      return;
    }
    edits_.DeleteLines(begin.line, end.line - begin.line + 1);
    if (blank_after && begin.line < lines_.Count() && IsBlank(lines_.Get(begin.line))) {
      edits_.DeleteLines(begin.line, 1);
    }
  }

  // The line of `place` now, broken in front of it when other text precedes
  // it there: the lines inserted in front of it must not split that line.
  int LineStartingAt(SourcePos place) {
    SourcePos now = edits_.Now(place);
    if (!IsBlank(lines_.Get(now.line).substr(0, now.column))) {
      edits_.Split(now);
      ++now.line;
    }
    return now.line;
  }

  // The unit is named after the target file; the form's resource directive
  // becomes the component's.
  void RewriteHeadingAndResource() {
    if (!s_.interface_keyword.found()) ed_.ReportMissingLine("interface");
    if (!s_.heading.found()) ed_.ReportMissingLine("unit ");
    if (s_.form_loads.empty()) ed_.ReportMissingLine("{$R *.DFM}");
    // The directives first: a heading written around one (unit U{$R *.DFM}X;)
    // then replaces it with the rest, while the other way round the
    // directive would be looked up inside text already gone.
    RewriteFormLoads();
    std::string heading = "unit " + ChangeFileExt(ExtractFileName(job_.TargetUnit), "") + ";";
    ReplaceSpan(s_.heading, heading, heading);
  }

  // Every directive that loaded the form, in every branch of the unit's
  // conditionals, loads the component's resource instead, so the one file
  // serves each compiler the unit was written for. The include of the
  // unit's own Lazarus resource file gives way to the component's directive
  // where it stands, unless a form directive outside every conditional
  // links the resource already: a resource linked twice does not link.
  // Lazarus runs mostly where file names are case-sensitive, and the
  // compiler looks for the file as the directive spells it.
  void RewriteFormLoads() {
    const char* directive = job_.LazarusUnit ? "{$R *.res}" : "{$R *.RES}";
    bool linked_always = false;
    for (const UnitStructure::FormLoad& load : s_.form_loads) {
      linked_always |= load.kind != FormDirective::kLazarusResource && !load.conditional;
    }
    for (const UnitStructure::FormLoad& load : s_.form_loads) {
      if (load.kind == FormDirective::kLazarusResource && linked_always) {
        DeleteSpan(load.span, false);
      } else {
        ReplaceSpan(load.span, directive, directive);
      }
    }
  }

  // The form variable has no place in a component unit. Its "var" goes too
  // when nothing else is declared there.
  void DeleteFormVariable() {
    if (!s_.implementation_keyword.found()) ed_.ReportMissingLine("implementation");
    if (!s_.form_variable.found()) return;
    DeleteSpan(s_.form_variable, false);
    if (s_.var_keyword.found()) DeleteSpan(s_.var_keyword, false);
  }

  // The form class becomes the component class, without the field of the
  // component it replaces.
  void RewriteClassHeader() {
    if (!s_.class_header.found()) ed_.ReportMissingLine(" = class(TForm)");
    std::string header = job_.ComponentClass + " = class(" + job_.AncestorClass + ")";
    ReplaceSpan(s_.class_header, "  " + header, header);
    if (s_.component_field.found()) DeleteSpan(s_.component_field, false);
  }

  // A whole form's component is a panel: the unit that declares the class
  // must be in the interface uses clause, or in a new one.
  void AddPanelUnit() {
    const UsesPlace& uses = panel_uses_;
    if (uses.names_unit) return;
    if (uses.clause_end.found()) {
      SourcePos end = edits_.Now(uses.clause_end);
      edits_.Replace(end, end, std::string(", ") + kPanelUnit);
      return;
    }
    if (uses.has_clause) return;  // a clause never closed: nothing sound to add to
    SourcePos after = edits_.Now(s_.interface_keyword);
    after.column += std::string_view("interface").size();
    int at = after.line + 1;
    if (!HoldsNoCode(lines_.Get(after.line).substr(after.column))) {
      edits_.Split(after);
    }
    edits_.InsertLine(at, std::string("uses ") + kPanelUnit + ";");
    edits_.InsertLine(at, "");
  }

  // The component derives from the ancestor's component, whose unit takes
  // the place of the ancestor form's unit; where no entry names that unit
  // (it is not beside the source), the component's unit is added.
  void RewriteAncestorUses() {
    if (!uses_.found()) return;
    std::string unit = ChangeFileExt(ExtractFileName(job_.AncestorUnit), "");
    AncestorUsesPlan plan = PlanAncestorUses(uses_, source_classes_, job_.FormClass,
                                             FolderOf(job_.SourceUnit), job_.AncestorLevels);
    // The uses clause lies above every edit made so far but the heading's,
    // which keeps its lines when the heading stood alone on them.
    if (plan.replaced >= 0) {
      const UsesEntry& entry = uses_.entries[plan.replaced];
      edits_.Replace(edits_.Now(entry.span.begin), edits_.Now(entry.span.end), unit);
    } else {
      SourcePos end = edits_.Now(uses_.end);
      edits_.Replace(end, end, ", " + unit);
      pending_places_.push_back({uses_.keyword, AddedUnitReview(unit)});
    }
    for (int index : plan.ancestor_form_units) {
      const UsesEntry& entry = uses_.entries[index];
      pending_places_.push_back({entry.span.begin, AncestorFormUnitReview(entry.name)});
    }
  }

  // The review places of the ancestor edits, by their lines in the written
  // unit (the later steps keep the lines where they are).
  std::vector<ReviewPlace> AncestorPlaces() {
    std::vector<ReviewPlace> places;
    for (const auto& [pos, text] : pending_places_) {
      places.push_back({edits_.Now(pos).line + 1, text});
    }
    auto heading_line = [this](const std::string& heading) {
      for (int i = 0, n = lines_.Count(); i < n; ++i) {
        if (lines_.Get(i) == heading) return i + 1;
      }
      return 0;
    };
    int ctor = heading_line("constructor " + job_.ComponentClass + ".Create(AOwner: TComponent);");
    for (int n = 0; n < create_inherited_removed_; ++n) {
      places.push_back({ctor, RemovedInheritedReview("FormCreate", false)});
    }
    int dtor = heading_line("destructor " + job_.ComponentClass + ".Destroy;");
    for (int n = 0; n < destroy_inherited_removed_; ++n) {
      places.push_back({dtor, RemovedInheritedReview("FormDestroy", true)});
    }
    return places;
  }

  // Moves a handler to `body` as MoveHandler does; for a form that inherits,
  // without the statements that call the ancestor form's handler: the
  // ancestor's component runs its own. Returns how many went.
  int MoveHandlerOfLevel(const RoutineBody& handler, LineList& body) {
    int before = body.Count(), begin_before = body.Find("begin");
    MoveHandler(handler, body);
    if (job_.AncestorUnit.empty()) return 0;
    // The handler's declarations went in front of the body's "begin", its
    // statements after the lines the body had.
    return RemoveInheritedCalls(body, before + (body.Find("begin") - begin_before));
  }

  // Moves a handler's statements to the end of `body` and its declarations
  // (a local var section, nested routines) in front of `body`'s "begin",
  // then removes the handler.
  void MoveHandler(const RoutineBody& handler, LineList& body) {
    int at = body.Find("begin");
    if (at == -1) at = body.Count();
    LineList declarations;
    declarations.ShareLoadedText(lines_);
    AddTextBetween(edits_.Now(handler.heading_end), edits_.Now(handler.begin.begin), declarations);
    for (int i = 0, n = declarations.Count(); i < n; ++i) body.Insert(at + i, declarations.Get(i));
    AddTextBetween(edits_.Now(handler.begin.end), edits_.Now(handler.end), body);
    DeleteSpan(handler.whole, true);
  }

  // Appends the lines between `from` and `to` to `out`: the lines in between
  // whole, and the parts of the two lines when they hold more than blanks.
  // A part of a line that holds more, indented as a statement of `out`.
  void AddPart(std::string_view part, LineList& out) {
    size_t first = part.find_first_not_of(" \t");
    if (first == std::string_view::npos) return;
    part = part.substr(first, part.find_last_not_of(" \t") + 1 - first);
    out.Add("  " + std::string(part));
  }

  void AddTextBetween(SourcePos from, SourcePos to, LineList& out) {
    std::string_view first = lines_.Get(from.line);
    if (from.line == to.line) {
      AddPart(first.substr(from.column, to.column - from.column), out);
      return;
    }
    AddPart(first.substr(from.column), out);
    for (int i = from.line + 1; i < to.line; ++i) out.Add(lines_.Get(i));
    std::string_view last = lines_.Get(to.line).substr(0, to.column);
    if (!IsBlank(last)) out.Add(last);
  }

  // The constructor loads the component's stored properties from its
  // resource, then runs what the form's create handler did.
  void CollectConstructor() {
    ctor_body_ = std::make_unique<LineList>();
    // The body's lines come from the unit and go back into it: shared, not copied.
    ctor_body_->ShareLoadedText(lines_);
    ctor_body_->Add("");
    ctor_body_->Add("constructor " + job_.ComponentClass + ".Create(AOwner: TComponent);");
    ctor_body_->Add("begin");
    ctor_body_->Add("  inherited Create(AOwner);");
    // The ancestor's constructor has set the style and the parent.
    if (job_.IsControl && job_.AncestorUnit.empty()) {
      ctor_body_->Add("  ControlStyle := ControlStyle - [csSetCaption];");
      ctor_body_->Add("  Parent := TWinControl(AOwner);");
    }
    std::string load = "  ReadComponentRes('";
    load.append(job_.ComponentClass.substr(0, kResourceNameLength)).append("',self);");
    ctor_body_->Add(load);
    if (s_.create_declaration.found()) {
      DeleteSpan(s_.create_declaration, false);
      if (!s_.create_body.whole.found()) ed_.ReportMissingLine("FormCreate(Sender: TObject)");
      create_inherited_removed_ = MoveHandlerOfLevel(s_.create_body, *ctor_body_);
    }
    ctor_body_->Add("end;");
  }

  // Only a form with a destroy handler gives the component a destructor.
  void CollectDestructor() {
    if (!s_.destroy_declaration.found()) return;
    DeleteSpan(s_.destroy_declaration, false);
    dtor_body_ = std::make_unique<LineList>();
    dtor_body_->ShareLoadedText(lines_);
    dtor_body_->Add("");
    dtor_body_->Add("destructor " + job_.ComponentClass + ".Destroy;");
    dtor_body_->Add("begin");
    if (!s_.destroy_body.whole.found()) ed_.ReportMissingLine("FormDestroy(Sender: TObject)");
    destroy_inherited_removed_ = MoveHandlerOfLevel(s_.destroy_body, *dtor_body_);
    dtor_body_->Add("  inherited Destroy;");
    dtor_body_->Add("end;");
  }

  // A constructor or destructor the form declared itself gives way to the
  // generated one; its statements are lost.
  void RemoveOldConstructorAndDestructor() {
    if (s_.constructor_declaration.found()) {
      DeleteSpan(s_.constructor_declaration, false);
      if (!s_.constructor_body.whole.found()) ed_.ReportMissingLine(job_.FormClass + ".Create(");
      DeleteSpan(s_.constructor_body.whole, true);
    }
    if (s_.destructor_declaration.found()) {
      DeleteSpan(s_.destructor_declaration, false);
      if (!s_.destructor_body.whole.found()) ed_.ReportMissingLine(job_.FormClass + ".Destroy;");
      DeleteSpan(s_.destructor_body.whole, true);
    }
  }

  // Where the bodies go: at the end of the implementation section, in front
  // of the blank line above its end, or right above the end when no blank
  // line is there (a routine's "end;" must stay whole).
  int BodyPlace() {
    int end = edits_.Now(s_.end_place).line;
    return end > 0 && IsBlank(lines_.Get(end - 1)) ? end - 1 : end;
  }

  // The new declarations go at the end of the public section. Without one, a
  // public section is opened for them above the first published section, else
  // above the class's "end": the class then reads private, public, published,
  // as classes are ordered by hand and by the IDE.
  void InsertDeclarationsAndBodies() {
    if (!s_.has_final_end) ed_.ReportMissingLine("end.");
    bool has_public = s_.public_keyword.found();
    SourcePos section_end = has_public                     ? s_.public_end
                            : s_.published_keyword.found() ? s_.published_keyword
                                                           : s_.class_end;
    int declarations = LineStartingAt(section_end);
    LineStartingAt(s_.end_place);
    if (!has_public) edits_.InsertLine(declarations++, "  public");
    if (dtor_body_) {
      edits_.InsertLine(declarations, "    destructor Destroy; override;");
      edits_.InsertLines(BodyPlace(), *dtor_body_);
    }
    edits_.InsertLine(declarations, "    constructor Create(AOwner: TComponent); override;");
    edits_.InsertLines(BodyPlace(), *ctor_body_);
  }

  // Any registration the form unit had is replaced; a palette page gets a new
  // one.
  void RewriteRegistration() {
    const char kRegister[] = "procedure Register;";
    if (s_.register_declaration.found()) {
      DeleteSpan(s_.register_declaration, false);
      if (!s_.register_body.whole.found()) ed_.ReportMissingLine(kRegister);
    }
    if (s_.register_body.whole.found()) DeleteSpan(s_.register_body.whole, true);
    if (job_.PaletteTab.empty()) return;
    int implementation = LineStartingAt(s_.implementation_keyword);
    edits_.InsertLine(implementation, "");
    edits_.InsertLine(implementation, kRegister);
    int unit_end = edits_.Now(s_.end_place).line;
    std::string call = "  RegisterComponents('";
    call.append(QuotedForLiteral(job_.PaletteTab))
        .append("',[")
        .append(job_.ComponentClass)
        .append("]);");
    for (std::string line :
         {std::string(kRegister), std::string("begin"), call, std::string("end;"), std::string()}) {
      edits_.InsertLine(unit_end++, line);
    }
  }

  // Every method of the form class becomes a method of the component class.
  void RenameMethodQualifiers() {
    std::string key = " ";
    key.append(job_.FormClass).append(".");
    std::string renamed;
    for (int i = 0, n = lines_.Count(); i < n; ++i) {
      if (RenameQualifiers(lines_.Get(i), key, job_.ComponentClass, &renamed)) {
        lines_.Put(i, renamed);
      }
    }
  }

  LineList& lines_;
  const JobFields& job_;
  MissingLineReport ed_;  // the missing-line report
  TrackedLines edits_;
  UnitStructure s_;
  UsesPlace panel_uses_;  // read with --whole-form only
  std::unique_ptr<LineList> ctor_body_;
  std::unique_ptr<LineList> dtor_body_;
  UsesClause uses_;
  std::vector<DeclaredClass> source_classes_;
  // Review places of the ancestor edits, at places of the unit as loaded.
  std::vector<std::pair<SourcePos, std::string>> pending_places_;
  int create_inherited_removed_ = 0, destroy_inherited_removed_ = 0;
};

std::string SummaryText(const JobFields& job, size_t review_places) {
  std::string text = kBanner;
  text.append("\r\rSource file: ").append(job.TargetUnit);
  text.append("\rResource file: ").append(ChangeFileExt(job.TargetUnit, ".res"));
  // Only the later format is named: a Delphi 1 run's summary stays as it was.
  if (job.WrittenFormat == ResourceFormat::k32Bit) text.append(" (32-bit)");
  text.append("\rComponent: ").append(job.ComponentClass);
  text.append("\rAncestor: ").append(job.AncestorClass);
  if (!job.PaletteTab.empty()) text.append("\rPalette: ").append(job.PaletteTab);
  if (review_places == 1) text.append("\rReview: 1 place (standard error)");
  if (review_places > 1) {
    text.append("\rReview: ")
        .append(std::to_string(review_places))
        .append(" places (standard error)");
  }
  return text;
}

}  // namespace

RewrittenUnit RewriteFormUnit(LineList& lines, const JobFields& job) {
  return UnitRewriter(lines, job).Run();
}

void ConvertUnit(const JobFields& job) {
  LineList lines;
  lines.LoadFromFile(job.SourceUnit);
  // A Lazarus unit is written with the line ends its source has, as its
  // tools write it (LF where Lazarus mostly runs); a Delphi unit with CR LF.
  const std::string line_end(job.LazarusUnit ? lines.LoadedLineEnd() : "\r\n");
  RewrittenUnit unit = RewriteFormUnit(lines, job);
  // A class the user named like the form variable clashes with the uses of
  // that name that the unit keeps.
  if (!job.GivenClass.empty() && SameTextAscii(unit.form_variable, job.GivenClass)) {
    DeleteFile(ChangeFileExt(job.TargetUnit, ".res"));
    ReportAndAbort(Format(kGivenClassNameTakenMessage, {job.GivenClass, unit.form_variable}),
                   kMbIconError);
  }
  // The component replaces its own field and the form variable: its methods
  // name it Self. Most units name neither the component, nor the form
  // variable, nor a member of forms in their code: one plain look at the
  // bytes tells, and the token scan (one for the rewriting and the review
  // both) runs only where one of them stands.
  std::vector<std::string_view> names = {job.ComponentName, unit.form_variable};
  names.insert(names.end(), ReviewedNames().begin(), ReviewedNames().end());
  RewriteFacts facts{unit.create_moved, unit.destroy_moved, {}};
  std::vector<ReviewPlace> places =
      NamesStanding(lines, names, true) != 0
          ? ReplaceSelvesAndFindReviewPlaces(lines, job, unit.form_variable, facts)
          : FindReviewPlaces(lines, job, unit.form_variable, false, facts);
  if (!unit.ancestor_places.empty()) {
    places.insert(places.end(), unit.ancestor_places.begin(), unit.ancestor_places.end());
    std::stable_sort(places.begin(), places.end(),
                     [](const ReviewPlace& a, const ReviewPlace& b) { return a.line < b.line; });
  }
  lines.SaveToFile(job.TargetUnit, line_end);
  lines.Clear();
  // Listed as compilers list their messages, so that editors can jump there.
  if (!places.empty()) {
    std::string list = ReviewList(places, job);
    std::fwrite(list.data(), 1, list.size(), stderr);
    std::fflush(stderr);
  }
  ShowMsg(SummaryText(job, places.size()), kMbIconInformation);
}

}  // namespace navro
