# Cross-compiles navro for 64-bit Windows with mingw-w64 (Debian's
# g++-mingw-w64-x86-64 package). The executable is linked statically,
# so navro.exe needs no DLL beside the system's own.
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(NAVRO_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
