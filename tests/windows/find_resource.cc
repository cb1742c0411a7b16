// Test helper for the wine tests: a Windows program linked with a resource
// file that navro wrote. It looks up the resource as the generated
// constructor does, by its name (given in any letter case) and the type
// RT_RCDATA, loads it and compares its bytes with a file.
//
// Usage: find_resource.exe NAME FORM-STREAM-FILE
// Exit code 0 when the resource is found and holds exactly the file's bytes;
// 1 with the reason on standard error otherwise.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: find_resource NAME FORM-STREAM-FILE\n", stderr);
    return 1;
  }
  std::ifstream file(argv[2], std::ios::binary);
  std::string expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.eof() && !file) {
    std::fprintf(stderr, "find_resource: cannot read %s\n", argv[2]);
    return 1;
  }
  HRSRC found = ::FindResourceA(nullptr, argv[1], MAKEINTRESOURCEA(10));
  if (found == nullptr) {
    std::fprintf(stderr, "find_resource: no resource %s of type 10 (error %lu)\n", argv[1],
                 ::GetLastError());
    return 1;
  }
  DWORD size = ::SizeofResource(nullptr, found);
  HGLOBAL loaded = ::LoadResource(nullptr, found);
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr) {
    std::fprintf(stderr, "find_resource: cannot load %s (error %lu)\n", argv[1], ::GetLastError());
    return 1;
  }
  if (size != expected.size() || std::memcmp(bytes, expected.data(), size) != 0) {
    std::fprintf(stderr, "find_resource: %s holds %lu bytes that differ from the %zu of %s\n",
                 argv[1], size, expected.size(), argv[2]);
    return 1;
  }
  std::printf("found %s: %lu bytes\n", argv[1], size);
  return 0;
}
