#include "bench/form_generator.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace navro::bench {
namespace {

// Writes one form twice at once: as a binary form stream and as form text.
// Objects open and close like brackets; the binary end-of-properties byte is
// written when the first child opens or the object closes.
class DualFormWriter {
 public:
  DualFormWriter() { binary_.append("TPF0"); }

  // `keyword` is object, inherited or inline; `position` >= 0 adds a child
  // position. The flag byte stands in front of the class name when any of
  // the three flags is set.
  void BeginObject(std::string_view name, std::string_view class_name,
                   std::string_view keyword = "object", int position = -1) {
    if (!open_.empty()) EndProperties();
    Indent(0);
    text_.append(keyword);
    text_.push_back(' ');
    uint8_t flags = (keyword == "inherited" ? 1 : 0) | (keyword == "inline" ? 4 : 0) |
                    (position >= 0 ? 2 : 0);
    if (flags != 0) binary_.push_back(static_cast<char>(0xF0 | flags));
    if (position >= 0) IntValue(position);
    if (!name.empty()) {
      text_.append(name);
      text_.append(": ");
    }
    text_.append(class_name);
    if (position >= 0) text_.append(" [" + std::to_string(position) + "]");
    text_.append("\r\n");
    Counted(class_name);
    Counted(name);
    open_.push_back(false);
  }

  void EndObject() {
    EndProperties();
    binary_.push_back('\0');  // end of children
    open_.pop_back();
    Indent(0);
    text_.append("end\r\n");
  }

  void Int(std::string_view name, int32_t value) {
    PropertyName(name);
    IntValue(value);
    text_.append(std::to_string(value));
    text_.append("\r\n");
  }

  // `text` is how the value is written: the values used are sums of powers
  // of two, so that both encodings stand for the very same number.
  void Float(std::string_view name, double value, std::string_view text) {
    PropertyName(name);
    binary_.push_back('\x05');
    Extended(value);
    text_.append(text);
    text_.append("\r\n");
  }

  void Str(std::string_view name, std::string_view value) {
    PropertyName(name);
    binary_.push_back('\x06');
    Counted(value);
    StringText(value);
    text_.append("\r\n");
  }

  void Ident(std::string_view name, std::string_view value) {
    PropertyName(name);
    binary_.push_back('\x07');
    Counted(value);
    text_.append(value);
    text_.append("\r\n");
  }

  void Bool(std::string_view name, bool value) {
    PropertyName(name);
    binary_.push_back(value ? '\x09' : '\x08');
    text_.append(value ? "True\r\n" : "False\r\n");
  }

  void Set(std::string_view name, std::initializer_list<std::string_view> members) {
    PropertyName(name);
    binary_.push_back('\x0B');
    text_.push_back('[');
    bool first = true;
    for (std::string_view member : members) {
      Counted(member);
      if (!first) text_.append(", ");
      first = false;
      text_.append(member);
    }
    binary_.push_back('\0');
    text_.append("]\r\n");
  }

  void Binary(std::string_view name, std::string_view data) {
    static const char kDigits[] = "0123456789ABCDEF";
    PropertyName(name);
    binary_.push_back('\x0A');
    UInt32(static_cast<uint32_t>(data.size()));
    binary_.append(data);
    text_.push_back('{');
    for (size_t at = 0; at < data.size(); at += 32) {
      if (data.size() >= 32) {
        text_.append("\r\n");
        Indent(2);
      }
      for (size_t i = at; i < data.size() && i < at + 32; ++i) {
        auto byte = static_cast<uint8_t>(data[i]);
        text_.push_back(kDigits[byte >> 4]);
        text_.push_back(kDigits[byte & 15]);
      }
    }
    text_.append("}\r\n");
  }

  void StringList(std::string_view name, const std::vector<std::string>& items) {
    PropertyName(name);
    binary_.push_back('\x01');
    text_.push_back('(');
    for (const std::string& item : items) {
      binary_.push_back('\x06');
      Counted(item);
      text_.append("\r\n");
      Indent(2);
      StringText(item);
    }
    binary_.push_back('\0');
    text_.append(")\r\n");
  }

  // A string of UTF-16 units, stored as UTF-8 when that is shorter than two
  // bytes a unit, as UTF-16 otherwise (only characters below U+10000 here);
  // its text writes every unit but the plain ones as #code.
  void WideStr(std::string_view name, std::u16string_view value) {
    PropertyName(name);
    std::string utf8;
    for (char16_t unit : value) {
      if (unit < 0x80) {
        utf8.push_back(static_cast<char>(unit));
      } else if (unit < 0x800) {
        utf8.push_back(static_cast<char>(0xC0 | unit >> 6));
        utf8.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
      } else {
        utf8.push_back(static_cast<char>(0xE0 | unit >> 12));
        utf8.push_back(static_cast<char>(0x80 | (unit >> 6 & 0x3F)));
        utf8.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
      }
    }
    if (utf8.size() < 2 * value.size()) {
      binary_.push_back('\x14');
      UInt32(static_cast<uint32_t>(utf8.size()));
      binary_.append(utf8);
    } else {
      binary_.push_back('\x12');
      UInt32(static_cast<uint32_t>(value.size()));
      for (char16_t unit : value) {
        binary_.push_back(static_cast<char>(unit & 0xFF));
        binary_.push_back(static_cast<char>(unit >> 8));
      }
    }
    bool quoted = false;
    for (char16_t unit : value) {
      bool plain = unit >= 32 && unit < 128 && unit != '\'';
      if (plain != quoted) {
        text_.push_back('\'');
        quoted = plain;
      }
      if (plain) {
        text_.push_back(static_cast<char>(unit));
      } else {
        text_.push_back('#');
        text_.append(std::to_string(static_cast<unsigned>(unit)));
      }
    }
    if (quoted) text_.push_back('\'');
    text_.append("\r\n");
  }

  // A collection: BeginCollection, then per item BeginItem, its properties
  // and EndItem, then EndCollection. Item lines stand one level deeper than
  // the property, the item's properties two.
  void BeginCollection(std::string_view name) {
    PropertyName(name);
    binary_.push_back('\x0E');
    text_.push_back('<');
    ++collection_depth_;
  }
  void BeginItem() {
    text_.append("\r\n");
    ItemIndent();
    text_.append("item\r\n");
    binary_.push_back('\x01');
  }
  void EndItem() {
    binary_.push_back('\0');
    ItemIndent();
    text_.append("end");
  }
  void EndCollection() {
    binary_.push_back('\0');
    text_.append(">\r\n");
    --collection_depth_;
  }

  size_t BinarySize() const { return binary_.size(); }

  // The form file: the resource header, named after the root class in
  // capitals, in front of the form stream.
  GeneratedForm Finish(std::string_view root_class, int components) {
    GeneratedForm form;
    form.form_file.push_back('\xFF');
    form.form_file.append("\x0A\x00", 2);
    for (char c : root_class) form.form_file.push_back(c >= 'a' && c <= 'z' ? c - 32 : c);
    form.form_file.push_back('\0');
    form.form_file.append("\x30\x10", 2);
    uint32_t size = static_cast<uint32_t>(binary_.size());
    for (int i = 0; i < 4; ++i) form.form_file.push_back(static_cast<char>(size >> (8 * i)));
    form.form_file.append(binary_);
    form.form_text = std::move(text_);
    form.components = components;
    return form;
  }

 private:
  // Two blanks a level. A header is written before its object is pushed and
  // an end line after it is popped, so headers, end lines and property lines
  // all stand at two blanks for each open object; continuation lines `extra`
  // blanks deeper.
  void Indent(size_t extra) {
    text_.append(2 * open_.size() + 4 * collection_depth_ + extra, ' ');
  }
  // The lines "item" and "end" of the innermost collection's items.
  void ItemIndent() { text_.append(2 * open_.size() + 4 * collection_depth_ - 2, ' '); }

  void EndProperties() {
    if (!open_.back()) {
      binary_.push_back('\0');
      open_.back() = true;
    }
  }

  void PropertyName(std::string_view name) {
    Indent(0);
    text_.append(name);
    text_.append(" = ");
    Counted(name);
  }

  void Counted(std::string_view text) {
    if (text.size() > 255) throw std::logic_error("counted string too long");
    binary_.push_back(static_cast<char>(text.size()));
    binary_.append(text);
  }

  void UInt32(uint32_t value) {
    for (int i = 0; i < 4; ++i) binary_.push_back(static_cast<char>(value >> (8 * i)));
  }

  void IntValue(int32_t value) {
    if (value >= -128 && value <= 127) {
      binary_.push_back('\x02');
      binary_.push_back(static_cast<char>(value));
    } else if (value >= -32768 && value <= 32767) {
      binary_.push_back('\x03');
      for (int i = 0; i < 2; ++i) binary_.push_back(static_cast<char>(value >> (8 * i)));
    } else {
      binary_.push_back('\x04');
      UInt32(static_cast<uint32_t>(value));
    }
  }

  // 80-bit extended: 64-bit significand with its leading bit, then the
  // biased 15-bit exponent and the sign.
  void Extended(double value) {
    uint64_t significand = 0;
    uint16_t exponent_and_sign = 0;
    if (value != 0) {
      int exponent = 0;
      double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
      significand = static_cast<uint64_t>(std::ldexp(fraction, 64));
      exponent_and_sign = static_cast<uint16_t>(exponent - 1 + 16383);
      if (value < 0) exponent_and_sign |= 0x8000;
    }
    for (int i = 0; i < 8; ++i) binary_.push_back(static_cast<char>(significand >> (8 * i)));
    binary_.push_back(static_cast<char>(exponent_and_sign & 0xFF));
    binary_.push_back(static_cast<char>(exponent_and_sign >> 8));
  }

  // Runs of characters from 32 up, the apostrophe excepted, go between
  // apostrophes; every other character is written as #code.
  void StringText(std::string_view value) {
    if (value.empty()) {
      text_.append("''");
      return;
    }
    bool quoted = false;
    for (char c : value) {
      bool plain = static_cast<uint8_t>(c) >= 32 && c != '\'';
      if (plain != quoted) {
        text_.push_back('\'');
        quoted = plain;
      }
      if (plain) {
        text_.push_back(c);
      } else {
        text_.push_back('#');
        text_.append(std::to_string(static_cast<uint8_t>(c)));
      }
    }
    if (quoted) text_.push_back('\'');
  }

  std::string binary_;
  std::string text_;
  // One entry per open object: whether its properties have ended.
  std::vector<bool> open_;
  // Collections open around the current property: an item's properties
  // stand two levels deeper than its collection's property.
  size_t collection_depth_ = 0;
};

// Deterministic bytes: a small xorshift generator.
class Bytes {
 public:
  explicit Bytes(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // A bitmap as the picture property holds it: the counted class name, then
  // a file header, an information header, a 16-colour palette and pixel rows
  // of a smooth pattern with noise.
  std::string Bitmap(bool with_class_name, size_t total_bytes) {
    std::string data;
    if (with_class_name) data.append("\x07TBitmap");
    size_t header = 14 + 40 + 64;
    size_t pixels = total_bytes > data.size() + header ? total_bytes - data.size() - header : 0;
    data.append("BM");
    Le32(data, static_cast<uint32_t>(header + pixels));
    Le32(data, 0);
    Le32(data, static_cast<uint32_t>(header));
    Le32(data, 40);
    uint32_t width = 64;
    Le32(data, width);
    Le32(data, static_cast<uint32_t>(pixels * 2 / width + 1));
    data.append("\x01\x00\x04\x00", 4);  // one plane, four bits a pixel
    for (int i = 0; i < 6; ++i) Le32(data, 0);
    for (uint32_t colour = 0; colour < 16; ++colour) Le32(data, colour * 0x00101010u);
    for (size_t i = 0; i < pixels; ++i) {
      uint32_t noise = Next();
      data.push_back(static_cast<char>(((i / 32) * 17 + (noise & 0x11)) & 0xFF));
    }
    return data;
  }

 private:
  static void Le32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
  }
  uint32_t state_;
};

class FormGenerator {
 public:
  explicit FormGenerator(FormVersion version)
      : later_(version == FormVersion::kLater), strings_(version == FormVersion::kStrings) {}

  GeneratedForm Run(size_t form_file_bytes) {
    WriteFormProperties();
    // The resource header and the closing bytes come on top of the stream.
    for (int page = 1; page == 1 || out_.BinarySize() + 32 < form_file_bytes; ++page) {
      WritePage(page);
    }
    out_.EndObject();
    return out_.Finish(kFormClass, components_);
  }

 private:
  std::string Name(std::string_view kind, int page, int index = 0) {
    std::string name(kind);
    name += std::to_string(page);
    if (index > 0) {
      name += '_';
      name += std::to_string(index);
    }
    return name;
  }

  void Begin(const std::string& name, std::string_view class_name) {
    out_.BeginObject(name, class_name);
    ++components_;
  }

  void Position(int left, int top, int width, int height) {
    out_.Int("Left", left);
    out_.Int("Top", top);
    out_.Int("Width", width);
    out_.Int("Height", height);
  }

  void WriteFormProperties() {
    out_.BeginObject(kFormName, kFormClass);
    Position(200, 99, 640, 480);
    out_.Str("Caption", "Benchmark form");
    out_.Ident("Color", "clBtnFace");
    out_.Int("Font.Color", -2147483640);
    out_.Int("Font.Height", -11);
    out_.Str("Font.Name", "MS Sans Serif");
    out_.Set("Font.Style", {});
    out_.Ident("Position", "poScreenCenter");
    out_.Ident("OnCreate", "FormCreate");
    out_.Ident("OnDestroy", "FormDestroy");
    out_.Int("PixelsPerInch", 96);
    out_.Int("TextHeight", 13);
  }

  // One page: a panel on the form holding a nested group box and panel, and
  // a spread of the common components.
  void WritePage(int page) {
    Begin(Name("Panel", page), kFirstComponentClass);
    Position(8, 8 + page % 50, 617, 433);
    out_.Ident("BevelOuter", "bvNone");
    out_.Str("Caption", "");
    out_.Int("Font.Color", 255);
    out_.Int("Font.Height", -13);
    out_.Str("Font.Name", "Arial");
    out_.Set("Font.Style", {"fsBold", "fsItalic"});
    out_.Bool("ParentFont", false);
    out_.Int("TabOrder", page % 100);
    out_.Int("Tag", 100000 + page);

    WriteGroupBox(page);
    WriteLabelsAndEdits(page);
    WriteButtons(page);
    if (!strings_) WriteImage(page);
    WriteLists(page);
    if (strings_) WriteStringPage(page);
    WriteGrid(page);
    WriteGauge(page);
    if (later_) WriteLaterComponents(page);
    out_.EndObject();
  }

  // What only the later versions write: a list view whose columns are a
  // collection, captions in wide and UTF-8 strings, a label at a child
  // position, and an embedded frame whose objects come from the frame.
  void WriteLaterComponents(int page) {
    Begin(Name("ListView", page), "TListView");
    Position(16, 424, 489, 97);
    out_.BeginCollection("Columns");
    static const std::u16string_view kColumns[] = {u"Имя", u"Фамилия", u"Телефон", u"Адрес"};
    for (size_t i = 0; i < std::size(kColumns); ++i) {
      out_.BeginItem();
      out_.WideStr("Caption", kColumns[i]);
      out_.Int("Width", 64 + 16 * static_cast<int>(i));
      out_.EndItem();
    }
    out_.EndCollection();
    out_.Int("TabOrder", 9);
    out_.Ident("ViewStyle", "vsReport");
    out_.EndObject();

    ++components_;
    out_.BeginObject(Name("WideLabel", page), "TLabel", "object", page % 8);
    Position(16, 528, 233, 13);
    out_.WideStr("Caption", u"Загрузить проект...");
    out_.WideStr("Hint", u"Файл");
    out_.EndObject();

    ++components_;
    out_.BeginObject(Name("Frame", page), "TBenchFrame", "inline");
    Position(256, 528, 249, 41);
    out_.Int("TabOrder", 10);
    ++components_;
    out_.BeginObject("FrameLabel", "TLabel", "inherited");
    out_.WideStr("Caption", u"Страница");
    out_.EndObject();
    out_.EndObject();
  }

  void WriteGroupBox(int page) {
    Begin(Name("GroupBox", page), "TGroupBox");
    Position(16, 16, 281, 145);
    out_.Str("Caption", "Options of page " + std::to_string(page));
    out_.Int("TabOrder", 0);
    for (int i = 1; i <= 3; ++i) {
      Begin(Name("CheckBox", page, i), "TCheckBox");
      Position(16, 20 * i, 169, 17);
      out_.Str("Caption", "Option " + std::to_string(i));
      out_.Bool("Checked", i == 2);
      out_.Ident("State", i == 2 ? "cbChecked" : "cbUnchecked");
      out_.Int("TabOrder", i);
      out_.EndObject();
    }
    Begin(Name("InnerPanel", page), "TPanel");
    Position(8, 88, 265, 49);
    out_.Ident("BevelInner", "bvLowered");
    out_.Int("TabOrder", 4);
    for (int i = 1; i <= 2; ++i) {
      Begin(Name("RadioButton", page, i), "TRadioButton");
      Position(8 + 120 * (i - 1), 16, 113, 17);
      out_.Str("Caption", i == 1 ? "Left side" : "Right side");
      out_.Int("TabOrder", i - 1);
      out_.EndObject();
    }
    out_.EndObject();
    out_.EndObject();
  }

  void WriteLabelsAndEdits(int page) {
    Begin(Name("Label", page), "TLabel");
    Position(312, 16, 193, 26);
    out_.Str("Caption", "Customer's name on page " + std::to_string(page) + "\r\n(required)");
    out_.Ident("FocusControl", Name("Edit", page));
    out_.Bool("WordWrap", true);
    out_.EndObject();
    Begin(Name("Edit", page), "TEdit");
    Position(312, 48, 193, 24);
    out_.Int("MaxLength", 40);
    out_.Int("TabOrder", 1);
    out_.Str("Text", "Value " + std::to_string(page * 7919));
    out_.Ident("OnChange", Name("Edit", page) + "Change");
    out_.EndObject();
  }

  void WriteButtons(int page) {
    Begin(Name("Button", page), "TButton");
    Position(312, 88, 89, 33);
    out_.Str("Caption", "&Apply");
    out_.Bool("Default", true);
    out_.Int("TabOrder", 2);
    out_.Ident("OnClick", Name("Button", page) + "Click");
    out_.EndObject();
    Begin(Name("BitBtn", page), "TBitBtn");
    Position(416, 88, 89, 33);
    out_.Str("Caption", "&Close");
    out_.Int("TabOrder", 3);
    out_.Ident("Kind", "bkClose");
    if (!strings_) {
      Bytes bytes(static_cast<uint32_t>(page));
      out_.Binary("Glyph.Data", bytes.Bitmap(false, 246 + 128 * (page % 7)));
      out_.Int("NumGlyphs", 2);
    }
    out_.EndObject();
  }

  void WriteImage(int page) {
    Begin(Name("Image", page), "TImage");
    Position(16, 176, 105, 105);
    Bytes bytes(static_cast<uint32_t>(page) + 7);
    out_.Binary("Picture.Data", bytes.Bitmap(true, 4096 + 1237 * (page % 7)));
    out_.Bool("Stretch", true);
    out_.EndObject();
  }

  void WriteLists(int page) {
    std::vector<std::string> items;
    for (int i = 1; i <= 12; ++i) {
      items.push_back("Entry " + std::to_string(i) + " of list " + std::to_string(page));
    }
    Begin(Name("ListBox", page), "TListBox");
    Position(136, 176, 161, 105);
    out_.Int("ItemHeight", 16);
    out_.StringList("Items.Strings", items);
    out_.Int("TabOrder", 5);
    out_.EndObject();

    std::vector<std::string> lines;
    for (int i = 1; i <= 8; ++i) {
      lines.push_back("Line " + std::to_string(i) + ": the quick brown fox's jump\tover the dog");
    }
    Begin(Name("Memo", page), "TMemo");
    Position(312, 136, 193, 145);
    out_.StringList("Lines.Strings", lines);
    out_.Ident("ScrollBars", "ssVertical");
    out_.Int("TabOrder", 6);
    out_.EndObject();

    Begin(Name("ComboBox", page), "TComboBox");
    Position(16, 296, 145, 24);
    out_.Ident("Style", "csDropDownList");
    out_.Int("ItemHeight", 16);
    out_.StringList("Items.Strings", {"Small", "Medium", "Large", "Extra large"});
    out_.Int("TabOrder", 7);
    out_.EndObject();
  }

  // In place of the binary data of a page: a memo of long lines with quotes
  // and control characters, a list box of short items, and labels whose
  // captions have line breaks.
  void WriteStringPage(int page) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 60; ++i) {
      lines.push_back("Paragraph " + std::to_string(i) + " of page " + std::to_string(page) +
                      ": it's the text a user typed into the memo,\tkept line by line, " +
                      std::string(static_cast<size_t>(20 + (i * 7 + page) % 60), 'x'));
    }
    Begin(Name("TextMemo", page), "TMemo");
    Position(16, 440, 489, 200);
    out_.StringList("Lines.Strings", lines);
    out_.Int("TabOrder", 9);
    out_.EndObject();
    std::vector<std::string> items;
    for (int i = 1; i <= 40; ++i) items.push_back("Item " + std::to_string(page * 40 + i));
    Begin(Name("ItemList", page), "TListBox");
    Position(16, 648, 161, 105);
    out_.StringList("Items.Strings", items);
    out_.Int("TabOrder", 10);
    out_.EndObject();
    for (int i = 1; i <= 6; ++i) {
      Begin(Name("Note", page, i), "TLabel");
      Position(192, 648 + 16 * i, 313, 13);
      out_.Str("Caption", "Note " + std::to_string(i) + " on page " + std::to_string(page) +
                              ":\r\nsee the 'details' below");
      out_.Str("Hint", "Hint for note " + std::to_string(i));
      out_.EndObject();
    }
  }

  void WriteGrid(int page) {
    Begin(Name("StringGrid", page), "TStringGrid");
    Position(176, 296, 329, 121);
    out_.Int("ColCount", 6);
    out_.Int("DefaultColWidth", 52);
    out_.Int("DefaultRowHeight", 18);
    out_.Int("RowCount", 40 + page % 60);
    out_.Set("Options", {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine",
                         "goRangeSelect", "goEditing"});
    out_.Int("TabOrder", 8);
    out_.EndObject();
  }

  void WriteGauge(int page) {
    Begin(Name("Gauge", page), "TBenchGauge");
    Position(16, 336, 145, 81);
    out_.Float("Scale", 1.5, "1.5");
    out_.Float("Ratio", 0.0009765625, "0.0009765625");
    out_.Float("Limit", 1.5e20, "1.5E20");
    out_.Float("Offset", -12.375, "-12.375");
    out_.Int("MaxValue", 1000000);
    out_.Int("Progress", page % 1000);
    out_.EndObject();
  }

  DualFormWriter out_;
  int components_ = 0;
  bool later_;
  bool strings_;
};

}  // namespace

GeneratedForm GenerateForm(size_t form_file_bytes, FormVersion version) {
  return FormGenerator(version).Run(form_file_bytes);
}

}  // namespace navro::bench
