// Benchmarks of each stage of a run alone, on generated inputs of growing
// size: the two form conversions on memory streams, the component
// extraction, the line list's load, save and edits at one index, and the unit
// rewriting. Each reports its fit to a linear cost (BigO and RMS rows).
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench/form_generator.h"
#include "bench/unit_generator.h"
#include "common/conversion_job.h"
#include "common/line_list.h"
#include "formconv/component_extraction.h"
#include "formconv/form_text.h"
#include "platform/memory_stream.h"
#include "unitconv/unit_rewriter.h"

namespace navro::bench {
namespace {

// Generated forms by size in megabytes, each made once per process.
const GeneratedForm& Form(int64_t megabytes) {
  static std::map<int64_t, GeneratedForm> forms;
  auto found = forms.find(megabytes);
  if (found == forms.end()) {
    found = forms.emplace(megabytes, GenerateForm(static_cast<size_t>(megabytes) << 20)).first;
  }
  return found->second;
}

// A folder for the benchmarks' files, removed at exit.
const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "navro-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(ScratchDir()); });
    return pattern;
  }();
  return dir;
}

void WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sends standard output to /dev/null while it lives: the unit rewriting
// ends with its summary box, which would flood the report.
class MutedStdout {
 public:
  MutedStdout() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  ~MutedStdout() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  MutedStdout(const MutedStdout&) = delete;
  MutedStdout& operator=(const MutedStdout&) = delete;

 private:
  int saved_;
};

void SetBytes(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetComplexityN(static_cast<int64_t>(bytes));
}

void BM_ResourceToText(benchmark::State& state) {
  const GeneratedForm& form = Form(state.range(0));
  MemoryStream source(form.form_file);
  for (auto _ : state) {
    source.SetPosition(0);
    MemoryStream target;
    ObjectResourceToText(source, target);
    benchmark::DoNotOptimize(target.Bytes().data());
  }
  SetBytes(state, form.form_file.size());
}

void TextToResource(benchmark::State& state, FormTextRules rules) {
  const GeneratedForm& form = Form(state.range(0));
  MemoryStream source(form.form_text);
  for (auto _ : state) {
    source.SetPosition(0);
    MemoryStream target;
    ObjectTextToResource(source, target, ResourceFormat::k16Bit, rules);
    benchmark::DoNotOptimize(target.Bytes().data());
  }
  SetBytes(state, form.form_text.size());
}

void BM_TextToResource(benchmark::State& state) { TextToResource(state, FormTextRules::kLater); }

// By Delphi 1's rules, as a whole run reads back the text of a Delphi 1 form.
void BM_TextToResourceDelphi1(benchmark::State& state) {
  TextToResource(state, FormTextRules::kDelphi1);
}

void BM_ExtractComponent(benchmark::State& state) {
  const GeneratedForm& form = Form(state.range(0));
  LineList loaded;
  loaded.SetText(form.form_text);
  for (auto _ : state) {
    state.PauseTiming();
    auto lines = std::make_unique<LineList>(loaded);
    JobFields job;
    state.ResumeTiming();
    ExtractComponent(*lines, job);
    state.PauseTiming();
    lines.reset();  // freeing two million lines is not the edit's work
    state.ResumeTiming();
  }
  SetBytes(state, form.form_text.size());
}

void BM_LineListLoadFromFile(benchmark::State& state) {
  const GeneratedForm& form = Form(state.range(0));
  std::string path = ScratchDir() + "/load.txt";
  WriteWhole(path, form.form_text);
  for (auto _ : state) {
    LineList lines;
    lines.LoadFromFile(path);
    benchmark::DoNotOptimize(lines.Count());
  }
  SetBytes(state, form.form_text.size());
}

void BM_LineListSaveToFile(benchmark::State& state) {
  const GeneratedForm& form = Form(state.range(0));
  std::string path = ScratchDir() + "/save.txt";
  LineList lines;
  lines.SetText(form.form_text);
  for (auto _ : state) lines.SaveToFile(path);
  SetBytes(state, form.form_text.size());
}

// Half of the lines deleted one by one at one index, then as many inserted
// one by one at that index: what moving a big handler into the constructor
// does to the unit's lines.
void BM_LineListDeleteInsertAtOneIndex(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  LineList filled;
  for (int i = 0; i < count; ++i) {
    filled.Add(std::string("  Button1.Tag := Button1.Tag + ").append(std::to_string(i)).append(";"));
  }
  const int at = count / 4;
  const std::string line = "  Inserted.Tag := 1;";
  for (auto _ : state) {
    state.PauseTiming();
    auto lines = std::make_unique<LineList>(filled);
    state.ResumeTiming();
    for (int i = 0; i < count / 2; ++i) lines->Delete(at);
    for (int i = 0; i < count / 2; ++i) lines->Insert(at, line);
    state.PauseTiming();
    lines.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetComplexityN(count);
}

void BM_ConvertUnit(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string dir = ScratchDir() + "/unit" + std::to_string(count);
  std::filesystem::create_directories(dir);
  std::string unit = GenerateUnit("unit1", count);
  WriteWhole(dir + "/unit1.pas", unit);
  JobFields job;
  job.SourceUnit = dir + "/unit1.pas";
  job.TargetUnit = dir + "/panelx.pas";
  job.PaletteTab = "Samples";
  job.FormClass = kFormClass;
  job.ComponentClass = std::string("T") + kFirstComponent;
  job.ComponentName = kFirstComponent;
  job.AncestorClass = kFirstComponentClass;
  job.IsControl = true;
  {
    MutedStdout muted;
    for (auto _ : state) ConvertUnit(job);
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * unit.size()));
  state.SetComplexityN(count);
}

// Form sizes in megabytes of form file; unit sizes in lines.
void FormSizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(4)->Range(1, 64)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}
void LineCounts(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
  b->Complexity(benchmark::oN);
}

BENCHMARK(BM_ResourceToText)->Apply(FormSizes);
BENCHMARK(BM_TextToResource)->Apply(FormSizes);
BENCHMARK(BM_TextToResourceDelphi1)->Apply(FormSizes);
// The edit touches the first component's lines alone, far fewer than the
// copy of the whole list that each iteration needs beforehand (untimed):
// left to choose, the library would run the copy tens of thousands of times.
BENCHMARK(BM_ExtractComponent)->Apply(FormSizes)->Iterations(20);
BENCHMARK(BM_LineListLoadFromFile)->Apply(FormSizes);
BENCHMARK(BM_LineListSaveToFile)->Apply(FormSizes);
BENCHMARK(BM_LineListDeleteInsertAtOneIndex)->Apply(LineCounts);
BENCHMARK(BM_ConvertUnit)->Apply(LineCounts);

}  // namespace
}  // namespace navro::bench

BENCHMARK_MAIN();
