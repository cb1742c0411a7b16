// Fuzz target: a unit source rewritten into a component unit with fixed job
// fields, and the scan of its interface uses clause. The rewriting loads and
// saves files, so each process works in a private folder on /dev/shm. Any
// input must end in the component unit or the missing-line report (which
// removes the component's resource file), never in a list error; the source
// unit is never changed, and no target unit is left after a report. The
// look at the bytes that decides whether names are scanned for never misses
// one that the scan finds, and the skim over statements stops where a full
// read of the tokens would. The one scan that both replaces the component's
// name by Self and finds the review places gives the unit and the places
// that a scan for the replacement and a scan of the replaced unit give, for
// component names that are also reviewed names, the form variable or Self.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/conversion_job.h"
#include "common/line_list.h"
#include "form_stream_check.h"
#include "platform/exceptions.h"
#include "unitconv/code_uses.h"
#include "unitconv/pascal_lexer.h"
#include "unitconv/review_places.h"
#include "unitconv/self_reference.h"
#include "unitconv/unit_rewriter.h"
#include "unitconv/uses_clause.h"

namespace {

using navro::fuzz::Fail;

std::string folder;

void WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + path);
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char templ[] = "/dev/shm/navro-fuzz-unit-XXXXXX";
  if (::mkdtemp(templ) == nullptr) Fail("cannot make a folder on /dev/shm");
  folder = templ;
  std::atexit(RemoveFolder);
  navro::fuzz::SilenceCStreams();  // the reports print their boxes
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  navro::JobFields job;
  job.SourceUnit = folder + "/unit1.pas";
  job.TargetUnit = folder + "/panelx.pas";
  job.PaletteTab = "Samples";
  job.FormClass = "TForm1";
  job.ComponentClass = "TPanel1";
  job.ComponentName = "Panel1";
  job.AncestorClass = "TPanel";
  job.IsControl = true;
  const std::string resource = folder + "/panelx.res";
  const std::string source(reinterpret_cast<const char*>(data), size);
  WriteWhole(job.SourceUnit, source);
  WriteWhole(resource, "res");
  std::filesystem::remove(job.TargetUnit);

  // The scan of the interface uses clause decides every whole text, and a
  // beginning of the text (here of a length the input chooses) never
  // decides otherwise than the whole.
  navro::UsesAnswer whole = navro::InterfaceUsesWindows(source, true);
  if (whole == navro::UsesAnswer::kUndecided) Fail("a whole unit left the uses clause undecided");
  size_t cut = size == 0 ? 0 : data[0] * size / 256;
  navro::UsesAnswer part = navro::InterfaceUsesWindows(source.substr(0, cut), false);
  if (part != navro::UsesAnswer::kUndecided && part != whole) {
    Fail("the beginning of a unit decided the uses clause otherwise than the whole");
  }

  // The plain look at the bytes that spares most units the token scans never
  // misses a name that the scan finds.
  navro::LineList lines;
  lines.SetText(source);
  const std::string_view names[] = {"Panel1", "Form1", "Close", "ShowModal"};
  uint64_t standing = navro::NamesStanding(lines, names);
  for (const navro::CodeUse& use : navro::FindCodeUses(lines, job.ComponentClass, names)) {
    if (((standing >> use.name) & 1) == 0) Fail("the byte look missed a name the scan finds");
  }

  // The skim over statements stops at every token a full read finds among
  // the words looked for, with the same tokens before it.
  {
    navro::PascalLexer::IdentifierFilter filter;
    for (std::string_view word : {"begin", "end", "Self", "Panel1", "Form1", "Close"}) {
      filter.Add(word);
    }
    for (bool directives : {false, true}) {
      navro::PascalLexer full(lines, 0), skim(lines, 0);
      if (directives) {
        full.ReportDirectives();
        skim.ReportDirectives();
      }
      navro::PascalLexer::TokensBehind read_behind, skim_behind;
      navro::PascalToken read, skimmed;
      auto pass = [](const navro::PascalToken& t, navro::PascalLexer::TokensBehind* behind) {
        behind->self_before = behind->self;
        behind->self = t.IsKeyword("Self");
        behind->symbol =
            t.kind == navro::PascalToken::kSymbol && t.text.size() == 1 ? t.text[0] : '\0';
      };
      do {
        skim.Skim(filter, &skimmed, &skim_behind);
        for (full.Next(&read); read.kind != navro::PascalToken::kEnd; full.Next(&read)) {
          std::string_view name = read.Name();
          if (read.kind == navro::PascalToken::kDirective ||
              (read.kind == navro::PascalToken::kIdentifier &&
               filter.Holds(name.data(), name.size()))) {
            break;
          }
          pass(read, &read_behind);
        }
        if (read.kind != skimmed.kind || read.line != skimmed.line ||
            read.column != skimmed.column || read.text != skimmed.text ||
            read_behind.symbol != skim_behind.symbol || read_behind.self != skim_behind.self ||
            read_behind.self_before != skim_behind.self_before) {
          Fail("the skim stopped elsewhere than a full read, or saw other tokens before");
        }
        pass(read, &read_behind);
        pass(skimmed, &skim_behind);
      } while (read.kind != navro::PascalToken::kEnd);
    }
  }

  // The component's name as the last byte chooses it.
  {
    constexpr const char* kComponentNames[] = {"Panel1", "Caption", "Close", "Form1", "Self", ""};
    navro::JobFields named = job;
    named.ComponentName = kComponentNames[size == 0 ? 0 : data[size - 1] % 6];
    navro::LineList rewritten;
    rewritten.SetText(source);
    navro::RewrittenUnit unit;
    bool rewrote = true;
    try {
      unit = navro::RewriteFormUnit(rewritten, named);
    } catch (const navro::EAbort&) {
      rewrote = false;
    } catch (const navro::EListError&) {
      Fail("a unit ran off the end of its lines");
    }
    if (rewrote) {
      navro::RewriteFacts facts{unit.create_moved, unit.destroy_moved, {}};
      navro::LineList merged = rewritten;
      navro::LineList replaced = rewritten;
      navro::ReplaceSelfReferences(replaced, named.ComponentClass, named.ComponentName,
                                   unit.form_variable, &facts.component_selves);
      std::vector<navro::ReviewPlace> two =
          navro::FindReviewPlaces(replaced, named, unit.form_variable, true, facts);
      facts.component_selves.clear();
      std::vector<navro::ReviewPlace> one =
          navro::ReplaceSelvesAndFindReviewPlaces(merged, named, unit.form_variable, facts);
      if (merged.Text() != replaced.Text()) Fail("the one scan replaced otherwise than two");
      bool same = one.size() == two.size();
      for (size_t i = 0; same && i < one.size(); ++i) {
        same = one[i].line == two[i].line && one[i].text == two[i].text;
      }
      if (!same) Fail("the one scan found other review places than two");
    }
  }

  bool reported = false;
  try {
    navro::ConvertUnit(job);
  } catch (const navro::EAbort&) {
    reported = true;
  } catch (const navro::EListError&) {
    Fail("a unit ran off the end of its lines");
  }
  if (ReadWhole(job.SourceUnit) != source) Fail("the source unit changed");
  bool has_target = std::filesystem::exists(job.TargetUnit);
  bool has_resource = std::filesystem::exists(resource);
  if (!reported && (!has_target || !has_resource)) {
    Fail("a good run left no target unit or no resource");
  }
  if (reported && (has_target || has_resource)) Fail("a missing line left a target file");
  return 0;
}
