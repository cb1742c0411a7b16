// The Windows-1252 code page, the single-byte character set of the 32-bit
// versions' Western forms, as UTF-16 code units.
#ifndef FORMCONV_WINDOWS_1252_H_
#define FORMCONV_WINDOWS_1252_H_

#include <cstdint>

namespace navro {

// The UTF-16 code unit of byte `c` read as Windows-1252. Bytes 0-127 and
// 160-255 keep their value; 128-159 are the code page's own characters (0x80
// is the euro sign U+20AC), and the five bytes it leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) keep their value, as the system's conversion does.
char16_t Windows1252ToUtf16(uint8_t c);

}  // namespace navro

#endif  // FORMCONV_WINDOWS_1252_H_
