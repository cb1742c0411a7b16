#include "unitconv/unit_rewriter.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/case_folding.h"
#include "common/line_list.h"
#include "common/short_string.h"
#include "common/show_msg.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/message_box.h"
#include "unitconv/block_edits.h"
#include "unitconv/line_search.h"
#include "unitconv/review_places.h"
#include "unitconv/self_reference.h"

namespace navro {

namespace {

constexpr unsigned kMust = lfMustExist;
constexpr unsigned kWhole = lfWholeLine;
constexpr unsigned kMustWhole = lfMustExist | lfWholeLine;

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

// `text` without the blanks and control characters around it.
std::string TrimmedName(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return std::string(text.substr(begin, end - begin));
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

// The rewriting itself, on the loaded lines. The comments name what each
// group of edits achieves in the generated unit.
class UnitRewriter {
 public:
  UnitRewriter(LineList& lines, const JobFields& job) : lines_(lines), job_(job), ed_(lines, job) {}

  // Returns what the later steps need of the unit: the form variable's name,
  // taken before its line goes.
  RewrittenUnit Run() {
    RewriteHeadingAndResource();
    DeleteFormVariable();
    RewriteClassHeader();
    CollectConstructor();
    CollectDestructor();
    FindPublicSectionEnd();
    RemoveOldConstructorAndDestructor();
    InsertDeclarationsAndBodies();
    RewriteRegistration();
    RenameMethodQualifiers();
    return std::move(unit_);
  }

 private:
  int Last() const { return ed_.Last(); }

  // The unit is named after the target file; the form's resource directive
  // becomes the component's.
  void RewriteHeadingAndResource() {
    int interface = ed_.FindLine("interface", 0, Last(), kMustWhole);
    int heading = ed_.FindLine("unit ", 0, interface, kMust);
    std::string name = ChangeFileExt(ExtractFileName(job_.TargetUnit), "");
    lines_.Put(heading, "unit " + name + ";");
    int directive = ed_.FindLine("{$R *.DFM}", 0, Last(), kMustWhole);
    lines_.Put(directive, "{$R *.RES}");
  }

  // The form variable has no place in a component unit. Its "var" line goes
  // too when nothing else is declared there.
  void DeleteFormVariable() {
    std::string key = ": ";
    key.append(job_.FormClass).append(";");
    int var = ed_.FindLine("var", 0, Last(), kMustWhole);
    int implementation = ed_.FindLine("implementation", 0, Last(), kMustWhole);
    int found = ed_.FindLine(key, var, implementation, 0);
    if (found == -1) return;
    std::string_view line = lines_.Get(found);
    unit_.form_variable = TrimmedName(line.substr(0, line.find(':')));
    lines_.Delete(found);
    if (lines_.Get(found).empty() && SameTextAscii(lines_.Get(found - 1), "var")) {
      lines_.Delete(found - 1);
    }
  }

  // The form class becomes the component class, without the field of the
  // component it replaces.
  void RewriteClassHeader() {
    class_header_ = ed_.FindLine(" = class(TForm)", 0, Last(), kMust);
    std::string header = "  ";
    header.append(job_.ComponentClass).append(" = class(").append(job_.AncestorClass).append(")");
    lines_.Put(class_header_, std::move(header));
    ed_.set_section_start(class_header_);
    ed_.set_section_end(ed_.FindLine("  private", 0, Last(), kMustWhole));
    std::string field = " ";
    field.append(job_.ComponentName).append(": ");
    ed_.DeleteFoundLine(ed_.FindLine(field, class_header_, ed_.section_end(), 0));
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
    if (job_.IsControl) {
      ctor_body_->Add("  ControlStyle := ControlStyle - [csSetCaption];");
      ctor_body_->Add("  Parent := TWinControl(AOwner);");
    }
    std::string load = "  ReadComponentRes('";
    load.append(job_.ComponentClass.substr(0, kResourceNameLength)).append("',self);");
    ctor_body_->Add(load);
    const char kCreate[] = "FormCreate(Sender: TObject)";
    if (ed_.DeleteFoundLine(ed_.FindLine(kCreate, class_header_, ed_.section_end(), 0)) != -1) {
      MoveMethodBody(ed_, kCreate, *ctor_body_);
    }
    ctor_body_->Add("end;");
  }

  // Only a form with a destroy handler gives the component a destructor.
  void CollectDestructor() {
    const char kDestroy[] = "FormDestroy(Sender: TObject)";
    if (ed_.DeleteFoundLine(ed_.FindLine(kDestroy, class_header_, ed_.section_end(), 0)) == -1) {
      return;
    }
    dtor_body_ = std::make_unique<LineList>();
    dtor_body_->ShareLoadedText(lines_);
    dtor_body_->Add("");
    dtor_body_->Add("destructor " + job_.ComponentClass + ".Destroy;");
    dtor_body_->Add("begin");
    MoveMethodBody(ed_, kDestroy, *dtor_body_);
    dtor_body_->Add("  inherited Destroy;");
    dtor_body_->Add("end;");
  }

  // The new declarations go at the end of the public section: above the
  // class's "  published" line, else above its "  end;".
  void FindPublicSectionEnd() {
    public_ = ed_.FindLine("  public", class_header_, Last(), kMustWhole);
    if (Pos(" declarations }", lines_.Get(public_ + 1)) != 0) ++public_;
    ed_.set_section_start(public_);
    int end = ed_.FindLine("  published", public_, Last(), kWhole);
    // A published section of a later class is not this class's: declarations
    // put there would leave this class without them.
    int class_end = end == -1 ? -1 : ed_.FindLine("  end;", public_, end, kWhole);
    if (end == -1 || class_end != -1) end = ed_.FindLine("  end;", public_, Last(), kMustWhole);
    ed_.set_section_end(end);
  }

  // A constructor or destructor the form declared itself gives way to the
  // generated one; its statements are lost.
  void RemoveOldConstructorAndDestructor() {
    if (ed_.DeleteFoundLine(ed_.FindLine("constructor Create(", public_, ed_.section_end(), 0)) !=
        -1) {
      DeleteThroughEnd(ed_, ed_.FindLine(job_.FormClass + ".Create(", public_, Last(), kMust));
    }
    if (ed_.DeleteFoundLine(ed_.FindLine("destructor Destroy;", public_, ed_.section_end(), 0)) !=
        -1) {
      DeleteThroughEnd(ed_, ed_.FindLine(job_.FormClass + ".Destroy;", public_, Last(), kMust));
    }
  }

  // Moves every line of `body` to `at`, in order, leaving `body` empty.
  void InsertBody(LineList& body, int at) {
    for (int i = 0, n = body.Count(); i < n; ++i) lines_.Insert(at + i, body.Get(i));
    body.Clear();
  }

  // The end of the unit is taken before each declaration is inserted, so the
  // bodies land in front of the line above "end." (the blank line there).
  void InsertDeclarationsAndBodies() {
    int unit_end = ed_.FindLine("end.", public_, Last(), kMustWhole);
    if (dtor_body_) {
      lines_.Insert(ed_.section_end(), "    destructor Destroy; override;");
      InsertBody(*dtor_body_, unit_end);
    }
    unit_end = ed_.FindLine("end.", public_, Last(), kMustWhole);
    lines_.Insert(ed_.section_end(), "    constructor Create(AOwner: TComponent); override;");
    InsertBody(*ctor_body_, unit_end);
  }

  // Any registration the form unit had is replaced; a palette page gets a new
  // one.
  void RewriteRegistration() {
    const char kRegister[] = "procedure Register;";
    if (ed_.DeleteFoundLine(ed_.FindLine(kRegister, public_, Last(), 0)) != -1) {
      DeleteThroughEnd(ed_, ed_.FindLine(kRegister, public_, Last(), kMust));
    }
    if (job_.PaletteTab.empty()) return;
    int implementation = ed_.FindLine("implementation", public_, Last(), kMustWhole);
    lines_.Insert(implementation, "");
    lines_.Insert(implementation, kRegister);
    int unit_end = ed_.FindLine("end.", public_, Last(), kMustWhole);
    std::string call = "  RegisterComponents('";
    call.append(QuotedForLiteral(job_.PaletteTab))
        .append("',[")
        .append(job_.ComponentClass)
        .append("]);");
    for (std::string line :
         {std::string(kRegister), std::string("begin"), call, std::string("end;"), std::string()}) {
      lines_.Insert(unit_end++, std::move(line));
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
  UnitEditor ed_;
  int class_header_ = -1;
  int public_ = -1;
  std::unique_ptr<LineList> ctor_body_;
  std::unique_ptr<LineList> dtor_body_;
  RewrittenUnit unit_;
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
  RewrittenUnit unit = RewriteFormUnit(lines, job);
  // A class the user named like the form variable clashes with the uses of
  // that name that the unit keeps.
  if (!job.GivenClass.empty() && SameTextAscii(unit.form_variable, job.GivenClass)) {
    DeleteFile(ChangeFileExt(job.TargetUnit, ".res"));
    ReportAndAbort(Format(kGivenClassNameTakenMessage, {job.GivenClass, unit.form_variable}),
                   kMbIconError);
  }
  // The component replaces its own field and the form variable: its methods
  // name it Self.
  ReplaceSelfReferences(lines, job.ComponentClass, job.ComponentName, unit.form_variable);
  std::vector<ReviewPlace> places = FindReviewPlaces(lines, job, unit.form_variable);
  lines.SaveToFile(job.TargetUnit);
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
