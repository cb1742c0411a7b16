# Cross-compiles navro for 32-bit Windows with mingw-w64 (Debian's
# g++-mingw-w64-i686 package). The executable is linked statically,
# so navro.exe needs no DLL beside the system's own.
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(NAVRO_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
