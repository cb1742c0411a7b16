// Generator of big, realistic forms for the benchmarks: the form file (a
// resource holding the binary form stream) and the form text that it converts
// to, written side by side from one description so that each checks the
// other. Layouts: doc/binary_form.md and src/formconv/form_text_writer.cc.
#ifndef BENCH_FORM_GENERATOR_H_
#define BENCH_FORM_GENERATOR_H_

#include <cstddef>
#include <string>

namespace navro::bench {

// Names that the generated form and the generated unit share.
inline constexpr char kFormName[] = "BenchForm";
inline constexpr char kFormClass[] = "TBenchForm";
inline constexpr char kFirstComponent[] = "Panel1";
inline constexpr char kFirstComponentClass[] = "TPanel";

struct GeneratedForm {
  std::string form_file;  // resource header and form stream, as in a .dfm
  std::string form_text;  // the form text of that form file, CR LF line ends
  int components = 0;     // objects below the form
};

// Which versions can read the generated form: every version, or only the
// 32-bit ones (whose values and object flags the form then holds too). A
// form of strings is a Delphi 1 form whose pages hold no binary data but long
// string lists and captions instead: text to convert rather than hex digits.
enum class FormVersion { kDelphi1, kLater, kStrings };

// A form whose form file holds at least `form_file_bytes` bytes (the last
// page of components is completed, so a few kilobytes more). The form holds
// pages of components: a panel per page with nested group boxes and panels,
// labels, edits, buttons, glyph buttons and images with binary data of
// several kilobytes, list boxes, memos and combo boxes with string lists,
// grids with option sets, and gauges with floating-point values. The first
// page's panel, Panel1: TPanel, is the form's first component. A later form's
// pages also hold a list view with a collection of columns, wide and UTF-8
// strings, a label at a child position and an embedded frame.
GeneratedForm GenerateForm(size_t form_file_bytes, FormVersion version = FormVersion::kDelphi1);

}  // namespace navro::bench

#endif  // BENCH_FORM_GENERATOR_H_
