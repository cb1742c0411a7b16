#include "formconv/component_extraction.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "common/case_folding.h"
#include "common/line_list.h"
#include "common/short_string.h"
#include "common/show_msg.h"
#include "formconv/form_file.h"
#include "formconv/form_text.h"
#include "formconv/inherited_form_extraction.h"
#include "formconv/resource_file.h"
#include "formconv/resource_file_32.h"
#include "formconv/untouched_objects.h"
#include "formconv/whole_form_extraction.h"
#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/message_box.h"

namespace navro {

namespace {

constexpr char kNoComponentMessage[] = "Source form must contain at least one component.";
constexpr char kAncestorMessage[] = "Component %s comes from an ancestor form or a frame.";
constexpr char kUnnamedMessage[] = "The form's first component has no name.";
constexpr char kOwnClassMessage[] =
    "Component %s would become the class %s it comes from; rename it in the form first, or name "
    "the class with --class.";
constexpr char kGivenIsAncestorMessage[] =
    "Class %s given with --class is the class of component %s; choose another.";
// The lines the edit is keyed on, in the layout of the form text writer (two
// blanks per nesting level): object headers begin with one of three keywords
// and a blank, as the writer spells them.
constexpr std::string_view kObjectKeyword = "object";
constexpr std::string_view kInheritedKeyword = "inherited";
constexpr std::string_view kInlineKeyword = "inline";
constexpr size_t kLevel1Indent = 2;
constexpr size_t kLevel2Indent = 4;
constexpr char kLevel1End[] = "  end";
constexpr std::string_view kPropertyIndent = "    ";
constexpr std::string_view kNameEnd = " = ";
// Continuation lines of a property's value sit at least one level deeper.
constexpr std::string_view kContinuationIndent = "      ";

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The keyword of an object's header line indented by `indent` blanks, or an
// empty view for any other line.
std::string_view HeaderKeyword(std::string_view line, size_t indent) {
  if (line.size() <= indent || line.substr(0, indent).find_first_not_of(' ') != line.npos) {
    return {};
  }
  std::string_view rest = line.substr(indent);
  for (std::string_view keyword : {kObjectKeyword, kInheritedKeyword, kInlineKeyword}) {
    if (rest.size() > keyword.size() && StartsWith(rest, keyword) && rest[keyword.size()] == ' ')
      return keyword;
  }
  return {};
}

// The object's name in its header line (after the keyword, up to the colon);
// for an unnamed object its class.
std::string_view HeaderName(std::string_view line, std::string_view keyword) {
  std::string_view rest = line.substr(line.find(keyword) + keyword.size() + 1);
  size_t end = rest.find(':');
  if (end == rest.npos) end = rest.find(" [");
  return rest.substr(0, end);
}

// A class taken from the end of a header line, without the child position
// " [n]" the header may end in: the position belongs to the object's place
// in its parent, not to its class.
std::string ClassWithoutPosition(std::string class_name) {
  size_t bracket = class_name.rfind(" [");
  if (bracket != std::string::npos && class_name.back() == ']') class_name.resize(bracket);
  return class_name;
}

[[noreturn]] void ReportAncestorObject(std::string_view line, std::string_view keyword) {
  ReportAndAbort(Format(kAncestorMessage, {HeaderName(line, keyword)}), kMbIconError);
}

// An object that comes from an ancestor form holds only what differs from
// the ancestor, which the component would never load, so such objects stop
// the run, and so does a first component that is a frame's instance. The
// objects inside a frame's instance come from the frame, which loads them
// itself: they are passed over. `lines` holds the first component's header
// at line 0 and the form's end line last. Only forms of the 32-bit versions
// have such objects, so the other lines are looked at only in those.
void RefuseAncestorObjects(const LineList& lines, bool later_format) {
  std::string_view first = HeaderKeyword(lines.Get(0), kLevel1Indent);
  if (first != kObjectKeyword) ReportAncestorObject(lines.Get(0), first);
  if (!later_format) return;
  size_t frame_indent = std::string_view::npos;  // of the frame being passed over
  // Every line of the component is looked at, so the test is kept to the
  // first character after the indentation: only the two keywords begin with
  // a small "i", and only an end line with a small "e".
  for (int i = 1, last = lines.Count() - 1; i < last; ++i) {
    std::string_view line = lines.Get(i);
    size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ') ++indent;
    if (indent == line.size()) continue;
    char first_character = line[indent];
    if (frame_indent != line.npos) {
      if (first_character == 'e' && indent == frame_indent && line.substr(indent) == "end") {
        frame_indent = line.npos;
      }
      continue;
    }
    if (first_character != 'i') continue;
    std::string_view keyword = HeaderKeyword(line, indent);
    if (keyword == kInheritedKeyword) ReportAncestorObject(line, keyword);
    if (keyword == kInlineKeyword) frame_indent = indent;
  }
}

// The property name of one of the first component's own property lines
// (indented by exactly four blanks), or an empty view for any other line:
// continuation lines of a multi-line value sit deeper and are never examined
// on their own, so list items that look like keys stay.
std::string_view OwnPropertyName(std::string_view line) {
  if (!StartsWith(line, kPropertyIndent) || line.size() == kPropertyIndent.size() ||
      line[kPropertyIndent.size()] == ' ') {
    return {};
  }
  std::string_view rest = line.substr(kPropertyIndent.size());
  size_t end = rest.find(kNameEnd);
  return end == std::string_view::npos ? std::string_view() : rest.substr(0, end);
}

// Position lines belong to the form the component sat on, and most
// font lines would freeze the font the component would otherwise take from
// its parent. Height is kept: it is what makes the component a control.
bool IsDroppedProperty(std::string_view name) {
  return EndsWith(name, "Left") || EndsWith(name, "Top") || EndsWith(name, "ParentFont") ||
         name.find("Font.") != std::string_view::npos;
}

// Gives the scratch file `file`, standing at its start, `size` bytes as
// writing the text would, as far as anyone can tell once it is deleted: its
// length and the room it takes on the disk, so that a full disk or a file
// size limit fails here as the writes would have failed. Nothing reads the
// bytes back, so where the file system cannot allocate room alone, zeros
// are written in their place.
void FillScratchFile(FileStream& file, size_t size) {
  if (size == 0 || file.ExtendTo(static_cast<int64_t>(size))) return;
  static const char kZeros[64 * 1024] = {};
  for (size_t left = size; left != 0;) {
    size_t block = std::min(left, sizeof kZeros);
    file.Write(kZeros, block);
    left -= block;
  }
}

// The stream slots of one ConvertForm call, used in turn by its two
// conversion steps. Each step releases the target before the source on
// every way out, so no stream outlives the step that opened it.
//
// The form text between the two conversions stays in memory. The scratch
// file still goes through every step it would go through if the text were
// written to it and read back, in the same order (created, filled, opened
// for reading, rewritten and cut, opened for reading again, deleted), so
// that every failure among them (a name that cannot be created, a full
// disk, a file that cannot be opened again) comes where and as it would.
class FormConversion {
 public:
  explicit FormConversion(const JobFields& job) : job_(job) {}

  // The form file, as form text, into `text`; returns what the conversion
  // learnt of the form stream, and in `text_size` the text's length. A form
  // file that is form text itself is first read into a form stream, so that
  // the text the edit works on is always the writer's. The resource read
  // stays in `resource`.
  // A Lazarus form file is form text by its name.
  // With `copy_untouched`, a form stream whose untouched objects are found
  // (FindUntouchedObjects) gets them in `untouched`, and its text is only
  // counted, not kept.
  FormStreamFacts FormToText(std::string& text, std::string& resource, bool copy_untouched,
                             std::optional<UntouchedObjects>& untouched, size_t& text_size) {
    target_.reset();
    const std::string form_file =
        job_.FormFile.empty() ? ChangeFileExt(job_.SourceUnit, ".dfm") : job_.FormFile;
    source_ = std::make_unique<FileStream>(form_file, FileStream::kOpenRead);
    ReleaseSlots release(*this);
    auto scratch = std::make_unique<FileStream>(job_.TargetUnit, FileStream::kCreate);
    FileStream& file = *scratch;
    target_ = std::move(scratch);
    bool form_text = false;
    source_ = FormFileResourceStream(std::move(source_), IsLazarusFormFile(form_file), &form_text);
    FormStreamFacts facts;
    size_t written = 0;
    try {
      resource = source_->ReadToEnd();
      std::string_view form_stream = FormStreamOf(resource);
      if (copy_untouched) untouched = FindUntouchedObjects(form_stream);
      if (untouched) {
        text_size = untouched->text_size;  // nothing in it is of the later versions
      } else {
        FormStreamToText(form_stream, text, written, &facts);
        text_size = text.size();
      }
    } catch (...) {
      // The text written before the failure would have reached the file,
      // and a write of it that failed would have been reported instead.
      FillScratchFile(file, written);
      throw;
    }
    FillScratchFile(file, text_size);
    facts.form_text = form_text;
    return facts;
  }

  // Where the text would be loaded from the scratch file: `lines` take it,
  // and keep their line array in `room` while it suffices.
  void LoadScratchText(LineList& lines, std::string&& text, std::string& room) {
    FileStream opened(job_.TargetUnit, FileStream::kOpenRead);
    lines.AdoptText(std::move(text), &room);
  }

  // Where the edited text, `size` bytes, would be written over the scratch
  // file's text, which is cut behind it. A file that cannot be opened so is
  // created anew.
  void RewriteScratchFile(size_t size) {
    std::unique_ptr<FileStream> stream;
    try {
      stream = std::make_unique<FileStream>(job_.TargetUnit, FileStream::kOpenWrite);
    } catch (const EFOpenError&) {
      FileStream created(job_.TargetUnit, FileStream::kCreate);
      FillScratchFile(created, size);
      return;
    }
    if (stream->Size() < static_cast<int64_t>(size)) FillScratchFile(*stream, size);
    stream->CutAt(static_cast<int64_t>(size));
  }

  // The edited form text into the component's resource file. The text of a
  // form that holds nothing of the later versions is read by Delphi 1's
  // rules alone, so that its values come back as Delphi 1 reads them
  // whichever resource file is written. `stream_size` is that of the form
  // the text comes from, which the component's stream about matches; the
  // stream is built in `buffer`.
  void TextToResource(std::string_view text, size_t stream_size, std::string& buffer) {
    target_.reset();
    source_ = std::make_unique<FileStream>(job_.TargetUnit, FileStream::kOpenRead);
    ReleaseSlots release(*this);
    target_ = CreateResourceFile();
    ObjectTextToResource(text, *target_, job_.WrittenFormat, TextRules(), stream_size, &buffer);
  }

  // TextToResource for a text that is the edited text of the outline of
  // `untouched`: the stream is made of ComponentStreamPieces.
  void TextToResource(std::string_view text, const UntouchedObjects& untouched) {
    target_.reset();
    source_ = std::make_unique<FileStream>(job_.TargetUnit, FileStream::kOpenRead);
    ReleaseSlots release(*this);
    target_ = CreateResourceFile();
    std::string storage;
    const auto pieces = ComponentStreamPieces(text, TextRules(), untouched, storage);
    if (job_.WrittenFormat == ResourceFormat::k32Bit) {
      WriteResource32(*target_, pieces);
    } else {
      WriteResource(*target_, pieces);
    }
  }

 private:
  // The rules the edited text is read by (see TextToResource).
  FormTextRules TextRules() const {
    return job_.LaterFormat ? FormTextRules::kLater : FormTextRules::kDelphi1;
  }

  // The component's resource file, a new file in its name's place.
  std::unique_ptr<Stream> CreateResourceFile() const {
    return std::make_unique<FileStream>(ChangeFileExt(job_.TargetUnit, ".res"),
                                        FileStream::kCreate);
  }

  struct ReleaseSlots {
    explicit ReleaseSlots(FormConversion& c) : conversion(c) {}
    ~ReleaseSlots() {
      conversion.target_.reset();
      conversion.source_.reset();
    }
    FormConversion& conversion;
  };

  const JobFields& job_;
  std::unique_ptr<Stream> source_;
  std::unique_ptr<Stream> target_;
};

// Deletes the scratch file when the stage is left, whichever way; a file
// that cannot be deleted stays without a word.
class ScratchFileGuard {
 public:
  explicit ScratchFileGuard(std::string name) : name_(std::move(name)) {}
  ~ScratchFileGuard() { DeleteFile(name_); }
  ScratchFileGuard(const ScratchFileGuard&) = delete;
  ScratchFileGuard& operator=(const ScratchFileGuard&) = delete;

 private:
  std::string name_;
};

// The resource is 32-bit when the unit is for a 32-bit compiler: its uses
// clause names Windows, or its form holds what only those versions write or
// is form text, which Delphi 1 never reads; and for a Lazarus unit, since
// Free Pascal reads no other. Otherwise it stays the 16-bit file that Delphi
// 1 links. An option decides over all.
ResourceFormat ChooseResourceFormat(const JobFields& job) {
  if (job.ForcedFormat) return *job.ForcedFormat;
  // The flags of a form that inherits are later content.
  if (!job.AncestorUnit.empty()) return ResourceFormat::k32Bit;
  return job.UsesWindows || job.LaterFormat || job.TextFormFile || job.LazarusUnit
             ? ResourceFormat::k32Bit
             : ResourceFormat::k16Bit;
}

// The class of the new component: the one the user gave, else "T" and the
// first component's name. A class that clashes with what the unit already
// names would not compile, and an unnamed component gives no class at all:
// each stops the run before anything is written.
void NameComponentClass(JobFields& job) {
  if (job.ComponentName.empty()) ReportAndAbort(kUnnamedMessage, kMbIconError);
  if (job.GivenClass.empty()) {
    job.ComponentClass = Cap("T" + job.ComponentName);
    if (SameTextAscii(job.ComponentClass, job.AncestorClass)) {
      ReportAndAbort(Format(kOwnClassMessage, {job.ComponentName, job.AncestorClass}),
                     kMbIconError);
    }
    return;
  }
  job.ComponentClass = job.GivenClass;
  if (SameTextAscii(job.GivenClass, job.AncestorClass)) {
    ReportAndAbort(Format(kGivenIsAncestorMessage, {job.GivenClass, job.ComponentName}),
                   kMbIconError);
  }
  if (SameTextAscii(job.GivenClass, job.ComponentName)) {
    ReportAndAbort(Format(kGivenClassNameTakenMessage, {job.GivenClass, job.ComponentName}),
                   kMbIconError);
  }
}

}  // namespace

void ExtractComponent(LineList& lines, JobFields& job) {
  // The form's header names its class after the colon and one blank.
  std::string_view form_header = lines.Get(0);
  job.FormClass =
      Cap(ClassWithoutPosition(Copy(form_header, static_cast<long long>(Pos(":", form_header)) + 2,
                                    static_cast<long long>(form_header.size()))));

  // The form's own header and property lines go; the first component's
  // header becomes line 0.
  while (lines.Count() > 0 && HeaderKeyword(lines.Get(0), kLevel1Indent).empty()) lines.Delete(0);
  if (lines.Count() == 0) ReportAndAbort(kNoComponentMessage, kMbIconError);
  RefuseAncestorObjects(lines, job.LaterFormat);

  std::string header = TrimBlanks(lines.Get(0));
  auto q = static_cast<long long>(Pos(":", header));
  job.AncestorClass =
      Cap(ClassWithoutPosition(Copy(header, q + 2, static_cast<long long>(header.size()))));
  // The component's name starts at the 8th character, right after "object ".
  job.ComponentName = Copy(header, 8, q - 8);
  NameComponentClass(job);

  // Only the class after the colon changes; the indentation, the keyword and
  // the name stay as they are.
  auto r = static_cast<long long>(Pos(":", lines.Get(0)));
  lines.Put(0, Copy(lines.Get(0), 1, r + 1) + job.ComponentClass);

  job.IsControl = false;
  for (int i = 1;;) {
    std::string_view line = lines.Get(i);
    if (!HeaderKeyword(line, kLevel2Indent).empty() || StartsWith(line, kLevel1End)) break;
    std::string_view name = OwnPropertyName(line);
    if (EndsWith(name, "Height")) {
      job.IsControl = true;
    } else if (IsDroppedProperty(name)) {
      // A value that spans several lines goes with its property: its
      // continuation lines alone would not read back.
      lines.Delete(i);
      while (i < lines.Count() && StartsWith(lines.Get(i), kContinuationIndent)) lines.Delete(i);
      continue;
    }
    ++i;
  }

  // The form's own end line goes; the first component's end line moves to the
  // end, so the components that followed it on the form become its children.
  // The end line takes the form's end line's place, and only the lines up to
  // its old place close up: the rest of the list stays where it is.
  int last = lines.Count() - 1;  // the form's end line
  int first_end = lines.Find(kLevel1End);
  if (first_end < 0 || first_end == last) throw EListError("List index out of bounds");
  if (first_end < last - 1) lines.Put(last, lines.Get(first_end));
  lines.Delete(first_end == last - 1 ? last : first_end);
}

void ConvertForm(JobFields& job) {
  ScratchFileGuard scratch(job.TargetUnit);
  FormConversion conversion(job);
  // Fresh memory costs more than the work done in it. The memory that held
  // the form file's bytes serves again, for the line array and then for the
  // component's form stream, which are each about as large or smaller.
  std::string spare;
  std::string text;
  std::optional<UntouchedObjects> untouched;
  size_t text_size = 0;
  FormStreamFacts facts =
      conversion.FormToText(text, spare, job.AncestorUnit.empty() && !job.WholeForm, untouched,
                            text_size);
  job.LaterFormat = facts.later_format;
  job.TextFormFile = facts.form_text;
  if (untouched) {
    // Only the outline's text is edited; the lines it leaves out are in the
    // edited text of the whole form as they are in its text.
    std::string outline_text;
    size_t written = 0;
    FormStreamToText(untouched->outline, outline_text, written);
    size_t left_out = text_size - outline_text.size();
    std::string edited;
    {
      LineList lines;
      std::string room;
      conversion.LoadScratchText(lines, std::move(outline_text), room);
      GatherFormFacts(lines, job);
      ExtractComponent(lines, job);
      edited = lines.Text();
    }
    conversion.RewriteScratchFile(edited.size() + left_out);
    job.WrittenFormat = ChooseResourceFormat(job);
    conversion.TextToResource(edited, *untouched);
    return;
  }
  size_t start = 0;  // of the edited text in `text`
  {
    // The list's lines go before the text is read back; the text itself is
    // edited in place.
    LineList lines;
    conversion.LoadScratchText(lines, std::move(text), spare);
    if (!job.AncestorUnit.empty()) {
      ExtractInheritedForm(lines, job);
    } else if (job.WholeForm) {
      ExtractWholeForm(lines, job);
    } else {
      GatherFormFacts(lines, job);
      ExtractComponent(lines, job);
    }
    text = lines.TakeText(&start);
  }
  std::string_view edited = std::string_view(text).substr(start);
  conversion.RewriteScratchFile(edited.size());
  job.WrittenFormat = ChooseResourceFormat(job);
  conversion.TextToResource(edited, facts.stream_size, spare);
}

bool IsLazarusFormFile(const std::string& form_file) {
  std::string name = ExtractFileName(form_file);
  return name.size() > 4 && SameTextAscii(std::string_view(name).substr(name.size() - 4), ".lfm");
}

std::string TrimBlanks(std::string_view s) {
  size_t i = 0, j = s.size();
  while (i < j && static_cast<unsigned char>(s[i]) <= 32) ++i;
  while (j > i && static_cast<unsigned char>(s[j - 1]) <= 32) --j;
  return std::string(s.substr(i, j - i));
}

}  // namespace navro
