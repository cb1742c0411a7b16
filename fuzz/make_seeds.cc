// Builds the seed folders of the fuzz targets from form texts (.txt), form
// files (.dfm) and unit sources (.pas): each file goes to the targets that
// read its kind, and each form is converted so that the other kind gets it
// too. Usage: make_seeds OUTPUT_FOLDER FILE...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "formconv/form_file_kind.h"
#include "formconv/form_text.h"
#include "platform/exceptions.h"
#include "platform/memory_stream.h"

namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteSeed(const fs::path& folder, const std::string& name, const std::string& bytes) {
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The other form of a form: text for a form file, a resource for a text.
// Empty when it does not convert.
std::string Converted(const std::string& bytes, bool from_text) {
  navro::MemoryStream source(bytes), target;
  try {
    if (from_text) {
      navro::ObjectTextToResource(source, target);
    } else {
      navro::ObjectResourceToText(source, target);
    }
  } catch (const navro::Exception&) {
    return std::string();
  }
  return target.Bytes();
}

std::string LowerExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext;
}

// Seeds of the number target: the ten bytes of a value, then a number text.
void WriteNumberSeeds(const fs::path& folder) {
  const char* texts[] = {"0.5",
                         "100",
                         "12.5",
                         "0.0001",
                         "1E-5",
                         "1.5E20",
                         "-.5",
                         "5.",
                         "3E9",
                         "123456789012345.6",
                         "2147483648",
                         "-2147483649",
                         "1.18973149535723176502e4932",
                         "3.64519953188247460253e-4951",
                         "0.1",
                         "1E15"};
  int n = 0;
  for (const char* text : texts) {
    long double value = std::strtold(text, nullptr);
    std::string seed(10, '\0');
    std::memcpy(seed.data(), &value, 10);
    WriteSeed(folder, "number-" + std::to_string(++n), seed + text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_seeds OUTPUT_FOLDER FILE...\n");
    return 2;
  }
  fs::path out = argv[1];
  WriteNumberSeeds(out / "extended_number");
  for (int i = 2; i < argc; ++i) {
    fs::path path = argv[i];
    std::string ext = LowerExtension(path);
    std::string name = std::to_string(i - 1) + "-" + path.filename().string();
    std::string bytes = ReadWhole(path);
    std::string text, resource;
    if (ext == ".txt") {
      text = bytes;
      resource = Converted(bytes, true);
    } else if ((ext == ".dfm" || ext == ".res") && navro::IsFormText(bytes)) {
      // A text form file: its text, and the form file it reads into.
      text = bytes;
      resource = Converted(bytes, true);
    } else if (ext == ".dfm" || ext == ".res") {
      resource = bytes;
      text = Converted(bytes, false);
    } else if (ext == ".pas") {
      WriteSeed(out / "unit_source", name, bytes);
      continue;
    } else {
      continue;
    }
    if (!text.empty()) WriteSeed(out / "form_text", name + ".txt", text);
    if (!resource.empty()) {
      WriteSeed(out / "form_file", name + ".dfm", resource);
      WriteSeed(out / "round_trip", name + ".dfm", resource);
      WriteSeed(out / "form_extraction", name + ".dfm", resource);
      WriteSeed(out / "untouched_objects", name + ".dfm", resource);
    }
  }
  return 0;
}
