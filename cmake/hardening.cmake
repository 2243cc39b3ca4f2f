# Hardening builds: sanitizers for the tool and its tests, the fuzz targets,
# and the hardening flags.
#
# LOGREPORT_SANITIZE compiles and links every target of the build with
# AddressSanitizer and UndefinedBehaviorSanitizer and makes each of their
# findings fatal, so a test that trips one fails instead of printing a warning
# nobody reads. It works with g++ and clang++. LOGREPORT_FUZZ adds the
# libFuzzer targets `fuzz_match` and `fuzz_memory_text` (see fuzz/), which
# only clang provides; they carry their own instrumented copy of the core, so
# the option changes nothing else in the build. This file is included before any target is made,
# because directory-wide options only reach the targets created after them.
# The `sanitize` preset leaves warnings as warnings: instrumented code makes
# compilers warn falsely, and CI's other builds treat them as errors.

option(LOGREPORT_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer, no recovery" OFF)
option(LOGREPORT_FUZZ "Build the libFuzzer targets fuzz_match and fuzz_memory_text (needs clang++)" OFF)

# Shared with fuzz/, which adds libFuzzer's own instrumentation on top.
set(LOGREPORT_SANITIZER_COMPILE_FLAGS
  -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
set(LOGREPORT_SANITIZER_LINK_FLAGS -fsanitize=address,undefined)

# The sanitizer and fuzz builds check the code's asserted invariants too:
# CMake's optimised configurations define NDEBUG, which these builds drop.
if(LOGREPORT_SANITIZE OR LOGREPORT_FUZZ)
  foreach(config IN ITEMS RELEASE RELWITHDEBINFO MINSIZEREL)
    string(REGEX REPLACE "(^| )[-/]DNDEBUG( |$)" " " CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
  endforeach()
endif()

if(LOGREPORT_SANITIZE)
  add_compile_options(${LOGREPORT_SANITIZER_COMPILE_FLAGS})
  add_link_options(${LOGREPORT_SANITIZER_LINK_FLAGS})
  # g++ 12 under AddressSanitizer reports uninitialised members inside
  # libstdc++'s <regex> that are not there; the plain build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

# The hardening a distribution builds its programs with, in every build that
# carries no sanitizer (they bring their own checks, and fortified calls
# would hide accesses from them): checked string and memory functions where
# sizes are known (in optimised builds, which they need), stack canaries, and
# a relocation table made read-only once all symbols are bound at start.
#
# Each flag is added only in the configurations whose flags from the caller
# leave it unsaid, and only where the compiler or the linker takes it. The
# caller's flags are CMAKE_CXX_FLAGS (CXXFLAGS when the build folder was made),
# CMAKE_CXX_FLAGS_<CONFIG>, CMAKE_EXE_LINKER_FLAGS (LDFLAGS) and
# CMAKE_EXE_LINKER_FLAGS_<CONFIG>; CMake reads no CPPFLAGS, so a distribution
# passes those in the C++ flags, and they are read there. A distribution that
# builds with -D_FORTIFY_SOURCE=3 or -Wl,-z,relro alone thus gets its own
# choice, and no warning that a macro is defined twice. A configuration whose
# flags from the caller name a sanitizer gets none of them.
option(LOGREPORT_HARDEN "Build with _FORTIFY_SOURCE (optimised builds), stack protection and full RELRO" ON)
if(LOGREPORT_HARDEN AND NOT LOGREPORT_SANITIZE AND NOT LOGREPORT_FUZZ)
  include(CheckCXXCompilerFlag)
  include(CheckCXXSourceCompiles)
  include(CheckLinkerFlag)
  include(CMakePushCheckState)

  if(CMAKE_CONFIGURATION_TYPES)
    set(hardened_configs ${CMAKE_CONFIGURATION_TYPES})
  else()
    set(hardened_configs ${CMAKE_BUILD_TYPE})
  endif()

  # `out`: those of the configurations after `regex` in whose flags from the
  # caller, compiling or linking, no part matches `regex`.
  function(logreport_configs_leaving_unsaid out regex)
    set(configs "")
    foreach(config IN LISTS ARGN)
      string(TOUPPER "${config}" upper)
      set(flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${upper}} ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${upper}}")
      if(NOT flags MATCHES "${regex}")
        list(APPEND configs "${config}")
      endif()
    endforeach()
    set(${out} "${configs}" PARENT_SCOPE)
  endfunction()

  # `flag` in the configurations `configs` (a list), as a generator expression:
  # one $<CONFIG:...> each, as CMake 3.18's takes one configuration alone.
  function(logreport_in_configs out flag configs)
    list(TRANSFORM configs PREPEND "$<CONFIG:")
    list(TRANSFORM configs APPEND ">")
    list(JOIN configs "," configs)
    set(${out} "$<$<OR:${configs}>:${flag}>" PARENT_SCOPE)
  endfunction()

  logreport_configs_leaving_unsaid(hardened_configs "-fsanitize=" ${hardened_configs})
  set(optimised_configs ${hardened_configs})
  list(FILTER optimised_configs INCLUDE REGEX "^(Release|RelWithDebInfo|MinSizeRel)$")

  # _FORTIFY_SOURCE, which glibc's headers read, in optimised configurations
  # only: without optimisation they warn that it needs it. Any compiler takes
  # a -D, so the check is that a C library header compiles with it and with
  # that configuration's flags without a warning: none from the C library,
  # and none that the macro is defined again, as with a compiler that defines
  # it itself when optimising, as some distributions' do.
  logreport_configs_leaving_unsaid(unfortified_configs "_FORTIFY_SOURCE" ${optimised_configs})
  set(fortified_configs "")
  if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang|AppleClang)$" AND NOT CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    foreach(config IN LISTS unfortified_configs)
      string(TOUPPER "${config}" upper)
      cmake_push_check_state(RESET)
      set(CMAKE_REQUIRED_DEFINITIONS -D_FORTIFY_SOURCE=2)
      set(CMAKE_REQUIRED_FLAGS -Werror)
      set(saved_try_config "${CMAKE_TRY_COMPILE_CONFIGURATION}")
      set(CMAKE_TRY_COMPILE_CONFIGURATION ${config})
      check_cxx_source_compiles([[
        #include <cstring>
        int main(int argc, char** argv)
        {
            char name[16] = {};
            std::strncpy(name, argv[argc - 1], sizeof name - 1);
            return name[0] == 'x';
        }]] LOGREPORT_FORTIFY_SOURCE_${upper})
      set(CMAKE_TRY_COMPILE_CONFIGURATION "${saved_try_config}")
      cmake_pop_check_state()
      if(LOGREPORT_FORTIFY_SOURCE_${upper})
        list(APPEND fortified_configs ${config})
      endif()
    endforeach()
  endif()
  if(fortified_configs)
    logreport_in_configs(definition _FORTIFY_SOURCE=2 "${fortified_configs}")
    add_compile_definitions(${definition})
  endif()

  # Stack canaries, unless the caller chose a -fstack-protector* or
  # -fno-stack-protector of its own; on the link line too, where a compiler
  # links the canaries' support library by it (MinGW's libssp).
  logreport_configs_leaving_unsaid(protected_configs "-f(no-)?stack-protector" ${hardened_configs})
  if(protected_configs)
    cmake_push_check_state(RESET)
    set(CMAKE_REQUIRED_LINK_OPTIONS -fstack-protector-strong)
    check_cxx_compiler_flag(-fstack-protector-strong LOGREPORT_STACK_PROTECTOR)
    cmake_pop_check_state()
    if(LOGREPORT_STACK_PROTECTOR)
      logreport_in_configs(option -fstack-protector-strong "${protected_configs}")
      add_compile_options(${option})
      add_link_options(${option})
    endif()
  endif()

  # Full RELRO: the relocations read-only after start (-z relro) and every
  # symbol bound before (-z now), each unless the caller chose it or its
  # opposite (-z norelro, -z lazy), and each where the linker takes it.
  set(linker_option "-z[ ,]*(-Wl,|-Xlinker +)?")
  foreach(choice "relro;(no)?relro" "now;(now|lazy)")
    list(GET choice 0 keyword)
    list(GET choice 1 regex)
    logreport_configs_leaving_unsaid(configs "${linker_option}${regex}" ${hardened_configs})
    if(configs)
      string(TOUPPER "${keyword}" upper)
      check_linker_flag(CXX "LINKER:-z,${keyword}" LOGREPORT_LINKER_${upper})
      if(LOGREPORT_LINKER_${upper})
        logreport_in_configs(option "LINKER:-z,${keyword}" "${configs}")
        add_link_options(${option})
      endif()
    endif()
  endforeach()
endif()

if(LOGREPORT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR
      "LOGREPORT_FUZZ=ON needs clang++, which provides libFuzzer; this build uses "
      "${CMAKE_CXX_COMPILER_ID} (${CMAKE_CXX_COMPILER}). Configure a fresh build directory "
      "with -DCMAKE_CXX_COMPILER=clang++ (Debian: apt-get install clang libclang-rt-14-dev).")
  endif()
  # The fuzz target is built from the core libraries' sources, which are declared
  # after this file is included: CMakeLists.txt includes fuzz/fuzz_match.cmake
  # at its end.
endif()
