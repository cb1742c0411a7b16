// Helpers for the Pascal-style texts the program works with: positions count
// from 1, parts are taken forgivingly, and some fields hold at most a fixed
// number of characters.
#ifndef COMMON_SHORT_STRING_H_
#define COMMON_SHORT_STRING_H_

#include <string>
#include <string_view>

namespace navro {

constexpr size_t kShortStringCapacity = 255;

// The first `capacity` characters of `s`.
std::string Cap(std::string_view s, size_t capacity = kShortStringCapacity);

// `count` characters from position `pos` (from 1): nothing when `pos` lies
// beyond the end or `count` is not positive, from 1 when `pos` is below 1,
// stopping at the end of the text.
std::string Copy(std::string_view s, long long pos, long long count);

// Position (from 1) of the first occurrence of `part` in `s`, compared with
// letter case; 0 when it does not occur. An empty part never occurs.
size_t Pos(std::string_view part, std::string_view s);

// True when `s` begins with `prefix` (with letter case).
bool StartsWith(std::string_view s, std::string_view prefix);

}  // namespace navro

#endif  // COMMON_SHORT_STRING_H_
