#include "bench/unit_generator.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bench/form_generator.h"

namespace navro::bench {
namespace {

class UnitWriter {
 public:
  void Line(const std::string& text) {
    text_ += text;
    text_ += "\r\n";
    ++count_;
  }
  int count() const { return count_; }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
  int count_ = 0;
};

const std::string kForm = kFormClass;

// Statement lines of a handler body, `count` of them (at least 1), in
// blocks of nested statements. `seed` varies the texts.
void WriteStatements(UnitWriter& out, int count, int seed) {
  // One block is 12 lines; what is left over is filled with single lines.
  static const std::string kBlock[] = {
      "  if Owner is TForm then",
      "  begin",
      "    Tag := Tag + %;",
      "    for I := 0 to ComponentCount - 1 do",
      "      if Components[I] is TEdit then",
      "      begin",
      "        TEdit(Components[I]).Text := 'Item ' + IntToStr(I + %);",
      "        Caption := " + kForm + ".ClassName + ' ' + IntToStr(%);",
      "      end;",
      "  end",
      "  else",
      "    Hint := 'Step %';",
  };
  constexpr int kBlockLines = sizeof kBlock / sizeof kBlock[0];
  auto fill = [seed](const std::string& pattern, int n) {
    std::string line = pattern;
    size_t at = line.find('%');
    if (at != std::string::npos) line.replace(at, 1, std::to_string(seed + n));
    return line;
  };
  int n = 0;
  while (count - n >= kBlockLines) {
    for (const std::string& pattern : kBlock) out.Line(fill(pattern, n));
    n += kBlockLines;
  }
  while (n < count) {
    out.Line(fill("  Button1.Tag := Button1.Tag + %;", n));
    ++n;
  }
}

}  // namespace

std::string GenerateUnit(const std::string& unit_name, int lines) {
  // The other methods share about 58% of the lines, at 13 to 24 lines each
  // (a declaration, a heading, a local variable, begin, the body, end and a
  // blank line).
  int methods = std::max(2, static_cast<int>(lines * 0.58 / 18.5));
  int fields = std::max(8, methods / 4);
  int destroy_lines = std::max(1, lines / 20);
  auto method_body = [](int m) { return 7 + m % 12; };

  UnitWriter out;
  out.Line("unit " + unit_name + ";");
  out.Line("");
  out.Line("interface");
  out.Line("");
  out.Line("uses");
  out.Line("  SysUtils, WinTypes, WinProcs, Messages, Classes, Graphics, Controls,");
  out.Line("  Forms, Dialogs, StdCtrls, ExtCtrls, Buttons, Grids;");
  out.Line("");
  out.Line("type");
  out.Line("  " + kForm + " = class(TForm)");
  out.Line(std::string("    ") + kFirstComponent + ": " + kFirstComponentClass + ";");
  for (int f = 1; f <= fields; ++f) {
    out.Line("    Button" + std::to_string(f) + ": TButton;");
  }
  out.Line("    procedure FormCreate(Sender: TObject);");
  out.Line("    procedure FormDestroy(Sender: TObject);");
  for (int m = 1; m <= methods; ++m) {
    out.Line("    procedure Button" + std::to_string(m) + "Click(Sender: TObject);");
  }
  out.Line("  private");
  out.Line("    { Private declarations }");
  out.Line("    FCount: Integer;");
  out.Line("  public");
  out.Line("    { Public declarations }");
  out.Line("  end;");
  out.Line("");
  out.Line("var");
  out.Line(std::string("  ") + kFormName + ": " + kForm + ";");
  out.Line("");
  out.Line("implementation");
  out.Line("");
  out.Line("{$R *.DFM}");
  out.Line("");

  // What FormCreate gets: the lines not yet spoken for, less the tail (the
  // other methods, FormDestroy and "end.").
  int tail = 4 + destroy_lines + 1;
  for (int m = 1; m <= methods; ++m) tail += 5 + method_body(m);
  int create_lines = std::max(1, lines - out.count() - 7 - tail);

  out.Line("procedure " + kForm + ".FormCreate(Sender: TObject);");
  out.Line("var");
  out.Line("  I: Integer;");
  out.Line("  Started: Longint;");
  out.Line("begin");
  WriteStatements(out, create_lines, 0);
  out.Line("end;");
  out.Line("");

  out.Line("procedure " + kForm + ".FormDestroy(Sender: TObject);");
  out.Line("begin");
  WriteStatements(out, destroy_lines, 1);
  out.Line("end;");
  out.Line("");

  for (int m = 1; m <= methods; ++m) {
    out.Line("procedure " + kForm + ".Button" + std::to_string(m) + "Click(Sender: TObject);");
    out.Line("var");
    out.Line("  I: Integer;");
    out.Line("begin");
    WriteStatements(out, method_body(m) - 1, m);
    out.Line("end;");
    out.Line("");
  }
  out.Line("end.");
  return out.Take();
}

}  // namespace navro::bench
