# Hardening builds: sanitizers for the tool and its tests, the fuzz target, and
# the hardening flags of optimised builds.
#
# LOGREPORT_SANITIZE compiles and links every target of the build with
# AddressSanitizer and UndefinedBehaviorSanitizer and makes each of their
# findings fatal, so a test that trips one fails instead of printing a warning
# nobody reads. It works with g++ and clang++. LOGREPORT_FUZZ adds the
# libFuzzer target `fuzz_match` (see fuzz/), which only clang provides; that
# target carries its own instrumented copy of the core, so the option changes
# nothing else in the build. This file is included before any target is made,
# because directory-wide options only reach the targets created after them.
# The `sanitize` preset leaves warnings as warnings: instrumented code makes
# compilers warn falsely, and CI's other builds treat them as errors.

option(LOGREPORT_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer, no recovery" OFF)
option(LOGREPORT_FUZZ "Build the libFuzzer target fuzz_match (needs clang++)" OFF)

# Shared with fuzz/, which adds libFuzzer's own instrumentation on top.
set(LOGREPORT_SANITIZER_COMPILE_FLAGS
  -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
set(LOGREPORT_SANITIZER_LINK_FLAGS -fsanitize=address,undefined)

if(LOGREPORT_SANITIZE)
  add_compile_options(${LOGREPORT_SANITIZER_COMPILE_FLAGS})
  add_link_options(${LOGREPORT_SANITIZER_LINK_FLAGS})
  # g++ 12 under AddressSanitizer reports uninitialised members inside
  # libstdc++'s <regex> that are not there; the plain build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

# The hardening a distribution builds its programs with, in every optimised
# build that carries no sanitizer (they bring their own checks, and fortified
# calls would hide accesses from them): checked string and memory functions
# where sizes are known, stack canaries, and a relocation table made read-only
# once all symbols are bound at start.
option(LOGREPORT_HARDEN "Build optimised builds with _FORTIFY_SOURCE, stack protection and full RELRO" ON)
if(LOGREPORT_HARDEN AND NOT LOGREPORT_SANITIZE AND NOT LOGREPORT_FUZZ)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  add_compile_options(-fstack-protector-strong)
  add_link_options(-Wl,-z,relro,-z,now)
endif()

if(LOGREPORT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR
      "LOGREPORT_FUZZ=ON needs clang++, which provides libFuzzer; this build uses "
      "${CMAKE_CXX_COMPILER_ID} (${CMAKE_CXX_COMPILER}). Configure a fresh build directory "
      "with -DCMAKE_CXX_COMPILER=clang++ (Debian: apt-get install clang libclang-rt-14-dev).")
  endif()
  # The fuzz target is built from the core libraries' sources, which are declared
  # after this file is included: define it once the top directory is complete.
  cmake_language(DEFER CALL include "${PROJECT_SOURCE_DIR}/fuzz/fuzz_match.cmake")
endif()
