# Installs the build into a scratch prefix and checks what lands there.
#
# Run by CTest as `cmake -DBUILD_DIR=... -DPREFIX=... -DEXPECTED=a;b -P this`:
# EXPECTED lists every file that `cmake --install` must lay out, relative to
# the prefix, and nothing else may appear; the installed tool must run.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" LIST_DIRECTORIES false "${PREFIX}/*")
list(SORT installed)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}\nexpected:  ${expected}")
endif()

list(GET EXPECTED 0 tool)
execute_process(COMMAND "${PREFIX}/${tool}" RESULT_VARIABLE status ERROR_VARIABLE usage)
if(NOT status EQUAL 1 OR NOT usage STREQUAL "usage: logreport FILE\n")
  message(FATAL_ERROR "the installed tool without arguments: status ${status}, said '${usage}'")
endif()
file(REMOVE_RECURSE "${PREFIX}")
