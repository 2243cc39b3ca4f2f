# Shared by the macOS toolchains here: Zig's C and C++ compilers (clang with
# the macOS headers, libc++ and system library stubs that Zig carries) build
# for LOGREPORT_ZIG_TARGET (set by the file that includes this one) on a
# Linux or other POSIX host, with no SDK installed. Zig is the ZIG variable
# (a cache entry or the environment variable of that name) or `zig` on PATH.
# Zig's own archiver and ranlib make the static libraries, since the host's
# may not read Mach-O; they are run through scripts for sh. The programs
# say they need macOS 11.7 or later, Zig 0.11's default for both processors.
# The programs are for a Mac and nothing here runs them: a cross build has no
# emulator, so the tests are listed when ctest runs, not when they are built
# (tests/CMakeLists.txt). Zig keeps what it compiles for the target (libc++
# among it) in its cache, ~/.cache/zig unless ZIG_GLOBAL_CACHE_DIR says
# otherwise; the first build fills it.
set(CMAKE_SYSTEM_NAME Darwin)

if(NOT ZIG AND DEFINED ENV{ZIG})
  set(ZIG "$ENV{ZIG}")
endif()
if(ZIG)
  set(ZIG "${ZIG}" CACHE FILEPATH "Zig, whose C and C++ compilers build for macOS")
else()
  find_program(ZIG zig REQUIRED)
endif()
# try_compile's projects read this file again, without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZIG)

set(CMAKE_C_COMPILER "${ZIG}" cc -target ${LOGREPORT_ZIG_TARGET})
set(CMAKE_CXX_COMPILER "${ZIG}" c++ -target ${LOGREPORT_ZIG_TARGET})
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/zig-macos-rules.cmake)
# CMake calls the archiver and ranlib as one program each (installing a
# static library for a Mac runs ranlib on it again), so each is a two-line
# script in the build folder that runs Zig's.
foreach(tool ar ranlib)
  set(wrapper "${CMAKE_BINARY_DIR}/zig-tools/${tool}")
  file(CONFIGURE OUTPUT "${wrapper}" CONTENT "#!/bin/sh\nexec \"@ZIG@\" ${tool} \"$@\"\n" @ONLY)
  file(CHMOD "${wrapper}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
endforeach()
set(CMAKE_AR "${CMAKE_BINARY_DIR}/zig-tools/ar" CACHE FILEPATH "Zig's archiver")
set(CMAKE_RANLIB "${CMAKE_BINARY_DIR}/zig-tools/ranlib" CACHE FILEPATH "Zig's ranlib")

# The target's headers and libraries come with the compiler; programs and
# packages (GoogleTest built with this file, given in CMAKE_PREFIX_PATH) are
# found where they are.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
