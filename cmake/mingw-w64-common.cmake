# Shared part of the mingw-w64 toolchain files: finds the cross compiler for
# NAVRO_MINGW_TRIPLET, looks for libraries and headers only in its own tree,
# links everything statically and leaves the test suite out (its tests run
# the Linux build; the Windows executable is tested under wine).
find_program(CMAKE_CXX_COMPILER NAMES ${NAVRO_MINGW_TRIPLET}-g++ ${NAVRO_MINGW_TRIPLET}-g++-posix
             ${NAVRO_MINGW_TRIPLET}-g++-win32 REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${NAVRO_MINGW_TRIPLET}-gcc ${NAVRO_MINGW_TRIPLET}-gcc-posix
             ${NAVRO_MINGW_TRIPLET}-gcc-win32)
find_program(CMAKE_RC_COMPILER NAMES ${NAVRO_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NAVRO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(NAVRO_BUILD_TESTS OFF CACHE BOOL "Build the test suite" FORCE)
