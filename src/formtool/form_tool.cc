#include "formtool/form_tool.h"

#include <filesystem>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <string_view>

#include "common/show_msg.h"
#include "formconv/form_file.h"
#include "formconv/form_file_kind.h"
#include "formconv/form_text.h"
#include "formconv/resource_file.h"
#include "formconv/resource_file_32.h"
#include "formtool/sniffed_input.h"
#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/memory_stream.h"
#include "platform/replacement_file.h"

namespace navro {

namespace {

constexpr std::string_view kProgram = "navro-form";
constexpr size_t kCopyBlock = 1 << 20;

// Takes the form text of a form as it is written and keeps what check
// reports: the root object's header line and the number of objects. The
// writer starts every object's line, after its indentation, with one of the
// three keywords and a blank. No property line does (the keywords are
// reserved words of the language, never property names), and no line of a
// list value does (an identifier item holds no blank).
class FormOutline : public Stream {
 public:
  size_t Read(void*, size_t) override { return 0; }
  void Write(const void* buffer, size_t count) override {
    const char* bytes = static_cast<const char*>(buffer);
    for (size_t i = 0; i < count; ++i) Take(bytes[i]);
  }
  using Stream::Write;

  const std::string& Root() const { return root_; }
  long long Objects() const { return objects_; }

 private:
  static constexpr size_t kMaxRootLength = 256;
  static constexpr size_t kMaxKeyword = 10;  // "inherited "

  void Take(char c) {
    if (c == '\n') {
      first_line_ = false;
      head_.clear();
      head_done_ = false;
      return;
    }
    if (first_line_ && c != '\r' && root_.size() < kMaxRootLength) root_ += c;
    if (head_done_ || (c == ' ' && head_.empty())) return;
    head_ += c;
    if (c == ' ' || head_.size() >= kMaxKeyword) {
      head_done_ = true;
      if (head_ == "object " || head_ == "inherited " || head_ == "inline ") ++objects_;
    }
  }

  std::string root_;
  std::string head_;
  bool head_done_ = false;
  bool first_line_ = true;
  long long objects_ = 0;
};

// The version part of navro's own caption ("V2.02"): both programs are one
// release.
std::string VersionOfNavro() {
  std::string_view caption = kNavroCaption;
  return std::string(caption.substr(caption.rfind(' ') + 1));
}

void CopyAll(Stream& from, Stream& to) {
  std::string block(kCopyBlock, '\0');
  for (;;) {
    size_t got = from.Read(block.data(), block.size());
    to.Write(block.data(), got);
    if (got < block.size()) break;
  }
}

// A form file as the commands take it, `shown` the name it goes by in
// messages. A 32-bit resource file becomes the 16-bit form file of its form
// resource, built in memory. A binary form file whose line ends a text
// transfer converted is refused (EInvalidImage) with the way to a good copy.
class FormInput {
 public:
  FormInput(Stream& source, std::string_view shown) : sniffed_(source) {
    if (sniffed_.IsText()) return;
    if (HasConvertedLineEnds(sniffed_.Head())) throw EInvalidImage(ConvertedLineEndsMessage(shown));
    if (!IsResourceFile32(sniffed_.Head())) return;
    std::string form_stream(FormStreamOfResource32(sniffed_.ReadToEnd()));
    resource_32_ = std::make_unique<MemoryStream>();
    WriteResource(*resource_32_, form_stream);
    resource_32_->SetPosition(0);
  }

  Stream& stream() { return resource_32_ ? static_cast<Stream&>(*resource_32_) : sniffed_; }
  bool IsText() const { return sniffed_.IsText(); }
  // The first bytes of the binary form file.
  std::string_view Head() const {
    return resource_32_ ? std::string_view(resource_32_->Bytes()) : sniffed_.Head();
  }
  // What check calls the file.
  std::string_view Kind() const {
    if (IsText()) return "form text";
    return resource_32_ ? "32-bit resource file" : "binary form file";
  }

 private:
  SniffedInput sniffed_;
  std::unique_ptr<MemoryStream> resource_32_;
};

// Two outputs of one run under one name, or an input without a name.
struct OutputClash {
  std::string message;
};

class FormToolRun {
 public:
  FormToolRun(const FormToolOptions& options, FormToolStreams& streams)
      : options_(options), streams_(streams) {}

  int Run() {
    if (!options_.output.empty()) {
      std::error_code ec;
      into_folder_ = std::filesystem::is_directory(options_.output, ec);
      if (!into_folder_ && options_.inputs.size() > 1) {
        return Fail(options_.output, "no such folder (several files need -o DIR)");
      }
    } else if (options_.command == FormToolCommand::kBinary && streams_.output_is_terminal) {
      return Fail("standard output",
                  "a binary form file is not written to a terminal; give -o or redirect");
    }
    bool all_done = true;
    for (const std::string& input : options_.inputs) all_done &= Do(input);
    return all_done ? 0 : 1;
  }

 private:
  int Fail(std::string_view name, std::string_view message) {
    streams_.errors << kProgram << ": " << ShowControlCharacters(name) << ": "
                    << ShowControlCharacters(message) << "\n";
    streams_.errors.flush();
    return 1;
  }

  // One form file, its failures reported; true when it was done.
  bool Do(const std::string& input) {
    const std::string shown = input == "-" ? "standard input" : input;
    try {
      std::unique_ptr<FileStream> file;
      if (input != "-") file = std::make_unique<FileStream>(input, FileStream::kOpenRead);
      FormInput source(file ? *file : streams_.input, shown);
      if (options_.command == FormToolCommand::kCheck) {
        Check(source, shown);
      } else {
        Convert(source, input);
      }
      return true;
    } catch (const Exception& e) {
      Fail(shown, e.what());
    } catch (const OutputClash& clash) {
      Fail(shown, clash.message);
    } catch (const std::bad_alloc&) {
      Fail(shown, "Out of memory");
    } catch (const std::exception& e) {
      // A size beyond what a string can hold, and other faults of the
      // standard library: this file fails, the others are still done.
      Fail(shown, e.what());
    }
    return false;
  }

  // The output of `input`: the file named by -o, a file in the -o folder, or
  // empty for standard output.
  std::string OutputName(const std::string& input) {
    if (options_.output.empty()) return {};
    if (!into_folder_) return options_.output;
    if (input == "-")
      throw OutputClash{"standard input has no name to write under in a folder; give -o FILE"};
    std::string base = ChangeFileExt(ExtractFileName(input),
                                     options_.command == FormToolCommand::kText ? ".txt" : ".dfm");
    std::string name = (std::filesystem::path(options_.output) / base).string();
    if (!written_.insert(name).second) {
      throw OutputClash{"another file was written to " + name + " already"};
    }
    return name;
  }

  void Convert(FormInput& source, const std::string& input) {
    const std::string target = OutputName(input);
    std::unique_ptr<ReplacementFile> file;
    if (!target.empty()) file = std::make_unique<ReplacementFile>(target);
    Stream& out = file ? static_cast<Stream&>(*file) : streams_.output;
    const bool wants_text = options_.command == FormToolCommand::kText;
    if (source.IsText() == wants_text) {
      // Already of the kind wanted. A binary file must at least be a
      // resource of the kind a form file is; check reads it all.
      if (!wants_text) ReadResourceHeader(source.Head());
      CopyAll(source.stream(), out);
    } else if (wants_text) {
      ObjectResourceToText(source.stream(), out);
    } else {
      ObjectTextToResource(source.stream(), out);
    }
    if (file) file->Commit();
  }

  void Check(FormInput& source, const std::string& shown) {
    FormOutline outline;
    if (source.IsText()) {
      MemoryStream form;
      ObjectTextToResource(source.stream(), form);
      form.SetPosition(0);
      ObjectResourceToText(form, outline);
    } else {
      ObjectResourceToText(source.stream(), outline);
    }
    std::string report = shown + ": " + std::string(source.Kind()) + ", " + outline.Root() + ", " +
                         std::to_string(outline.Objects()) +
                         (outline.Objects() == 1 ? " object" : " objects");
    streams_.output.Write(ShowControlCharacters(report) + "\n");
  }

  const FormToolOptions& options_;
  FormToolStreams& streams_;
  bool into_folder_ = false;
  std::set<std::string> written_;
};

}  // namespace

int RunFormTool(const FormToolOptions& options, FormToolStreams& streams) {
  try {
    switch (options.command) {
      case FormToolCommand::kHelp:
        streams.output.Write(std::string(kFormToolUsage));
        return 0;
      case FormToolCommand::kVersion:
        streams.output.Write(std::string(kProgram) + " " + VersionOfNavro() + "\n");
        return 0;
      default:
        return FormToolRun(options, streams).Run();
    }
  } catch (const Exception& e) {
    // Only a write to standard output fails here.
    streams.errors << kProgram << ": standard output: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace navro
