// Fuzz target: the form stage's two ways against each other. For a form file
// whose untouched objects the walk finds, the way that copies them must give
// what the way of the whole text gives: the text's length (the scratch
// file's), the edit's decisions and the review's facts, the edited text's
// length, and the component's resource byte for byte, in both resource
// formats, or the same exception.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "common/conversion_job.h"
#include "common/line_list.h"
#include "form_stream_check.h"
#include "formconv/component_extraction.h"
#include "formconv/form_text.h"
#include "formconv/resource_file.h"
#include "formconv/resource_file_32.h"
#include "formconv/untouched_objects.h"
#include "formconv/whole_form_extraction.h"
#include "platform/exceptions.h"
#include "platform/memory_stream.h"

namespace {

using navro::fuzz::Fail;

// What the edit of one text ended in: the report (EAbort), a text without
// the lines the layout guarantees (EListError), or the edited text.
struct Edit {
  std::string stop;
  std::string edited;
};

Edit RunEdit(const std::string& text, navro::JobFields& job) {
  navro::LineList lines;
  lines.SetText(text);
  Edit edit;
  try {
    navro::GatherFormFacts(lines, job);
    navro::ExtractComponent(lines, job);
  } catch (const navro::EAbort&) {
    edit.stop = "EAbort";
    return edit;
  } catch (const navro::EListError& e) {
    edit.stop = std::string("EListError ") + e.what();
    return edit;
  }
  edit.edited = lines.Text();
  return edit;
}

bool SameFacts(const navro::FormFacts& a, const navro::FormFacts& b) {
  if (a.lost_events.size() != b.lost_events.size() ||
      a.lost_properties.size() != b.lost_properties.size()) {
    return false;
  }
  for (size_t i = 0; i < a.lost_events.size(); ++i) {
    const navro::LostFormEvent &x = a.lost_events[i], &y = b.lost_events[i];
    if (x.event != y.event || x.handler != y.handler ||
        x.handler_in_resource != y.handler_in_resource) {
      return false;
    }
  }
  for (size_t i = 0; i < a.lost_properties.size(); ++i) {
    if (a.lost_properties[i].name != b.lost_properties[i].name ||
        a.lost_properties[i].value != b.lost_properties[i].value) {
      return false;
    }
  }
  return a.controls_in_first == b.controls_in_first &&
         a.controls_outside_first == b.controls_outside_first &&
         a.first_width == b.first_width && a.first_height == b.first_height;
}

// The resource of one format, or the exception that stopped it.
template <typename Write>
std::string Outcome(Write write) {
  navro::MemoryStream resource;
  try {
    write(resource);
  } catch (const navro::Exception& e) {
    return std::string("exception ") + e.ClassName() + " " + e.what();
  }
  return resource.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  navro::fuzz::SilenceCStreams();  // the reports print their boxes
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string resource(reinterpret_cast<const char*>(data), size);
  std::string_view form_stream;
  try {
    form_stream = navro::FormStreamOf(resource);
  } catch (const navro::Exception&) {
    return 0;
  }
  std::optional<navro::UntouchedObjects> untouched = navro::FindUntouchedObjects(form_stream);
  if (!untouched) return 0;

  // The whole text, as the other way writes it.
  std::string text;
  size_t written = 0;
  navro::FormStreamFacts facts;
  try {
    navro::FormStreamToText(form_stream, text, written, &facts);
  } catch (const navro::Exception& e) {
    Fail(std::string("the walk passed a stream the writer refuses: ") + e.what());
  }
  if (facts.later_format) Fail("the walk passed content of the later versions");
  if (text.size() != untouched->text_size) {
    Fail("the text is " + std::to_string(text.size()) + " bytes, the walk counted " +
         std::to_string(untouched->text_size));
  }
  std::string outline_text;
  navro::FormStreamToText(untouched->outline, outline_text, written);
  if (outline_text.size() > text.size()) Fail("the outline's text is longer than the whole text");

  navro::JobFields whole_job, outline_job;
  Edit whole = RunEdit(text, whole_job);
  Edit outline = RunEdit(outline_text, outline_job);
  if (whole.stop != outline.stop) Fail("the edits stop differently: " + whole.stop + " / " + outline.stop);
  if (whole_job.FormClass != outline_job.FormClass ||
      whole_job.ComponentClass != outline_job.ComponentClass ||
      whole_job.ComponentName != outline_job.ComponentName ||
      whole_job.AncestorClass != outline_job.AncestorClass ||
      whole_job.IsControl != outline_job.IsControl) {
    Fail("the edits name the component differently");
  }
  if (!SameFacts(whole_job.Facts, outline_job.Facts)) Fail("the review's facts differ");
  if (!whole.stop.empty()) return 0;
  if (whole.edited.size() != outline.edited.size() + (text.size() - outline_text.size())) {
    Fail("the edited texts' lengths differ");
  }

  // The component's resource, by Delphi 1's rules as a run reads a form
  // without content of the later versions.
  const auto rules = navro::FormTextRules::kDelphi1;
  for (auto format : {navro::ResourceFormat::k16Bit, navro::ResourceFormat::k32Bit}) {
    std::string expected = Outcome([&](navro::MemoryStream& target) {
      navro::ObjectTextToResource(whole.edited, target, format, rules);
    });
    std::string copied = Outcome([&](navro::MemoryStream& target) {
      std::string storage;
      auto pieces = navro::ComponentStreamPieces(outline.edited, rules, *untouched, storage);
      if (format == navro::ResourceFormat::k32Bit) {
        navro::WriteResource32(target, pieces);
      } else {
        navro::WriteResource(target, pieces);
      }
    });
    if (copied != expected) Fail("the copied component's resource differs from the text's");
  }
  return 0;
}
