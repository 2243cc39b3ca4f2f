# fuzz_match, built only with LOGREPORT_FUZZ=ON and clang++: CMakeLists.txt
# includes this file at the end of the top directory.
#
# The target links its own copy of the core, compiled from the sources of
# logreport_core's two libraries (the matcher and the rest) with libFuzzer's coverage instrumentation and both sanitizers, so the
# rest of the build stays as it is. The regex reference gets neither: it is
# the yardstick, and its paths should not steer the fuzzer. The targets belong
# to the top directory, so the binary is build/fuzz_match.

set(core_sources)
foreach(part IN ITEMS logreport_line_matcher logreport_parts)
  get_target_property(part_sources ${part} SOURCES)
  get_target_property(part_dir ${part} SOURCE_DIR)
  foreach(source IN LISTS part_sources)
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${part_dir}")
    list(APPEND core_sources "${source}")
  endforeach()
endforeach()

add_library(logreport_core_fuzz STATIC ${core_sources})
target_include_directories(logreport_core_fuzz PUBLIC
  $<TARGET_PROPERTY:logreport_parts,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(logreport_core_fuzz PRIVATE
  -fsanitize=fuzzer-no-link ${LOGREPORT_SANITIZER_COMPILE_FLAGS})


add_executable(fuzz_match "${CMAKE_CURRENT_LIST_DIR}/fuzz_match.cpp")
target_compile_options(fuzz_match PRIVATE -fsanitize=fuzzer ${LOGREPORT_SANITIZER_COMPILE_FLAGS})
target_link_options(fuzz_match PRIVATE -fsanitize=fuzzer ${LOGREPORT_SANITIZER_LINK_FLAGS})
target_link_libraries(fuzz_match PRIVATE logreport_core_fuzz logreport_reference)

# The memory files' readers have a fuzz target of their own.
include("${CMAKE_CURRENT_LIST_DIR}/fuzz_memory_text.cmake")
