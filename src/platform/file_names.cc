/*
 * Both functions scan backwards, so the last dot or separator decides.
 */
#include "platform/file_system.h"

namespace navro {

namespace {
bool IsNameSeparator(char c) { return c == ':' || c == '\\' || c == '/'; }
}  // namespace

std::string ChangeFileExt(const std::string& name, const std::string& ext) {
  for (size_t i = name.size(); i > 0; --i) {
    char c = name[i - 1];
    if (c == '.') return name.substr(0, i - 1) + ext;
    // A dot in a folder name is no extension: "a.b/c" with ".txt" gives "a.b/c.txt".
    if (IsNameSeparator(c)) break;
  }
  return name + ext;
}

std::string ExtractFileName(const std::string& name) {
  for (size_t i = name.size(); i > 0; --i) {
    if (IsNameSeparator(name[i - 1])) return name.substr(i);
  }
  return name;
}

}  // namespace navro
