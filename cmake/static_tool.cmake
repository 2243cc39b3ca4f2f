# Whether this build makes the statically linked tool, B/static/logreport, that
# the tarball carries: LOGREPORT_STATIC_TOOL, ON or OFF, and when OFF,
# LOGREPORT_NO_STATIC_TOOL_REASON, which the configure log and `cpack -G TGZ`
# give.
#
# It is made on Linux where a static C++ program links with the compiler and
# the flags in force, each configuration the build can make with its own
# flags. Many systems lack the static C and C++ libraries unless asked
# (Fedora and RHEL put them in glibc-static and libstdc++-static, openSUSE
# in glibc-devel-static and its own static C++ package),
# and a sanitizer given in CMAKE_CXX_FLAGS has no static runtime
# ("cannot specify -static with -fsanitize=address"): there the tool alone is
# built, and the build does not fail for want of its static twin. The check
# links afresh at every configure, as the flags may have changed since the last.

set(LOGREPORT_STATIC_TOOL OFF)
set(LOGREPORT_NO_STATIC_TOOL_REASON "")
if(NOT LOGREPORT_STATIC)
  set(LOGREPORT_NO_STATIC_TOOL_REASON "LOGREPORT_STATIC is OFF")
elseif(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(LOGREPORT_NO_STATIC_TOOL_REASON "it is made on Linux only, and this build is for ${CMAKE_SYSTEM_NAME}")
elseif(LOGREPORT_SANITIZE)
  set(LOGREPORT_NO_STATIC_TOOL_REASON "LOGREPORT_SANITIZE is ON, and the sanitizers have no static runtime")
elseif(LOGREPORT_FUZZ)
  set(LOGREPORT_NO_STATIC_TOOL_REASON "LOGREPORT_FUZZ is ON")
else()
  if(CMAKE_CONFIGURATION_TYPES)
    set(static_configs ${CMAKE_CONFIGURATION_TYPES})
  else()
    set(static_configs ${CMAKE_BUILD_TYPE})
  endif()
  # A program that needs the C++ library as well as the C library.
  set(static_program [[
    #include <cstdio>
    #include <memory>
    #include <string>
    int main(int argc, char** argv)
    {
        const auto name = std::make_unique<std::string>(argv[argc - 1]);
        return std::puts(name->c_str()) < 0;
    }
  ]])
  # The program is written to a file and its result taken out of the cache,
  # as CMake 3.18's try_compile has it (it takes no source as text, and
  # caches the result).
  set(static_source ${PROJECT_BINARY_DIR}/CMakeFiles/static_link/static_link.cpp)
  file(WRITE ${static_source} "${static_program}")
  set(saved_try_config "${CMAKE_TRY_COMPILE_CONFIGURATION}")
  set(LOGREPORT_STATIC_TOOL ON)
  foreach(config IN LISTS static_configs)
    set(CMAKE_TRY_COMPILE_CONFIGURATION ${config})
    try_compile(static_link_result ${PROJECT_BINARY_DIR}/CMakeFiles/static_link/build ${static_source}
                LINK_OPTIONS -static OUTPUT_VARIABLE static_output)
    set(static_links ${static_link_result})
    unset(static_link_result CACHE)
    if(NOT static_links)
      # The first line of the compiler's or the linker's that tells why.
      string(REGEX MATCH "[^\n]*(error|cannot|undefined reference|not found)[^\n]*" why "${static_output}")
      string(STRIP "${why}" why)
      if(why STREQUAL "")
        set(why "see the output of try_compile with --debug-trycompile")
      endif()
      set(LOGREPORT_STATIC_TOOL OFF)
      set(LOGREPORT_NO_STATIC_TOOL_REASON
          "a static C++ program does not link with ${CMAKE_CXX_COMPILER} and the flags of the ${config} build: ${why}")
      break()
    endif()
  endforeach()
  set(CMAKE_TRY_COMPILE_CONFIGURATION "${saved_try_config}")
endif()

if(LOGREPORT_STATIC_TOOL)
  message(STATUS "Statically linked tool for the tarball: yes, ${PROJECT_BINARY_DIR}/static/logreport")
else()
  message(STATUS "Statically linked tool for the tarball: no, as ${LOGREPORT_NO_STATIC_TOOL_REASON}")
endif()
