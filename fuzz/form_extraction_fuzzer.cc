// Fuzz target: a form file through the whole form stage in memory: its text,
// the edit that makes the first component the root, and the edited text back
// to a resource. Of the forms in the class the text carries without loss, one
// without components must end in the report (EAbort), and so must one whose
// component holds an object of an ancestor form or a frame (outside a frame);
// one whose first component has a name must convert otherwise; everything else may fail only with
// the documented exceptions.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/case_folding.h"
#include "common/conversion_job.h"
#include "common/line_list.h"
#include "form_stream_check.h"
#include "formconv/component_extraction.h"
#include "formconv/form_text.h"
#include "platform/exceptions.h"
#include "platform/memory_stream.h"

namespace {

using navro::fuzz::Fail;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  navro::fuzz::SilenceCStreams();  // the reports print their boxes
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  navro::fuzz::StreamVerdict verdict = navro::fuzz::CheckFormResource(input);
  if (!verdict.accepted()) return 0;  // the round-trip target covers refusals
  navro::MemoryStream source(input), text;
  navro::FormStreamFacts facts;
  navro::ObjectResourceToText(source, text, &facts);
  if (facts.later_format != verdict.later_content) Fail("the report of later content is wrong");

  navro::LineList lines;
  lines.SetText(text.Bytes());
  navro::JobFields job;
  job.LaterFormat = facts.later_format;
  try {
    navro::ExtractComponent(lines, job);
  } catch (const navro::EAbort&) {
    // A first component without a name, or named like its class, gives no
    // class to declare.
    bool no_class = !verdict.first_child_named ||
                    navro::SameTextAscii("T" + job.ComponentName, job.AncestorClass);
    if (verdict.lossless && verdict.root_children != 0 && !verdict.ancestor_or_frame &&
        !no_class) {
      Fail("a form with components was reported as without");
    }
    return 0;
  } catch (const navro::EListError&) {
    if (verdict.lossless) Fail("the edit of a lossless form ran off its lines");
    return 0;
  }
  // Names with line breaks or a Ctrl-Z in them change the lines of the
  // text, so only a lossless form is sure to show its components as stored.
  if (verdict.lossless && verdict.root_children == 0) Fail("a form without components was edited");
  if (verdict.lossless && verdict.ancestor_or_frame) {
    Fail("a component from an ancestor form or a frame was edited");
  }
  navro::MemoryStream edited(lines.Text()), resource;
  try {
    // By the rules a run reads the edited text with.
    navro::ObjectTextToResource(edited, resource, navro::ResourceFormat::k16Bit,
                                facts.later_format ? navro::FormTextRules::kLater
                                                   : navro::FormTextRules::kDelphi1);
  } catch (const navro::Exception& e) {
    if (verdict.lossless && verdict.first_child_named) {
      Fail(std::string("the edited text of a lossless form does not read: ") + e.ClassName() + " " +
           e.what());
    }
    return 0;
  }
  // The resource is the component's, named after its new class (of which
  // only the symbols of a lossless form's name are sure to survive).
  navro::fuzz::StreamVerdict component = navro::fuzz::CheckFormResource(resource.Bytes());
  if (!component.accepted()) Fail("the component's resource is not a valid form file");
  if (verdict.lossless && component.root_class != job.ComponentClass.substr(0, 63)) {
    Fail("the component's resource is not of class " + job.ComponentClass);
  }
  return 0;
}
