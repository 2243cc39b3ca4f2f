# 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64), the variant
# with POSIX threads: its libstdc++ has std::thread, which GoogleTest and the
# tests use. Every program is linked statically (libgcc, libstdc++ and
# winpthread), so it loads only the DLLs Windows ships; without a time stamp
# in its header, so two builds give the same bytes. The programs run under
# Wine (wine64), which CMake then puts in front of every test program
# (CMAKE_CROSSCOMPILING_EMULATOR): set WINEPREFIX and WINEDEBUG=-all in the
# environment of the build and of ctest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LOGREPORT_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LOGREPORT_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LOGREPORT_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LOGREPORT_TRIPLE}-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# Headers and libraries of the target only; programs of the build machine.
# Packages may also come from CMAKE_PREFIX_PATH as given (GoogleTest built
# with this file under the build folder), which is searched first.
set(CMAKE_FIND_ROOT_PATH /usr/${LOGREPORT_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Debian installs the 64-bit loader as /usr/lib/wine/wine64, and `wine` as a
# script that runs it (and complains of the missing 32-bit Wine). Without
# Wine the tool and its zip still build; the tests, which the build runs to
# list them, need it (or LOGREPORT_TESTS=OFF).
find_program(LOGREPORT_WINE_PROGRAM NAMES wine64 wine PATHS /usr/lib/wine)
if(LOGREPORT_WINE_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LOGREPORT_WINE_PROGRAM})
endif()
