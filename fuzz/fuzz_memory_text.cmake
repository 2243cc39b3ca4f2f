# fuzz_memory_text, built with fuzz_match, whose file includes this one: the
# readers of the memory files' texts (fuzz_memory_text.cpp), linked with the
# instrumented copy of the core that fuzz_match.cmake builds.
add_executable(fuzz_memory_text "${CMAKE_CURRENT_LIST_DIR}/fuzz_memory_text.cpp")
target_compile_options(fuzz_memory_text PRIVATE -fsanitize=fuzzer ${LOGREPORT_SANITIZER_COMPILE_FLAGS})
target_link_options(fuzz_memory_text PRIVATE -fsanitize=fuzzer ${LOGREPORT_SANITIZER_LINK_FLAGS})
target_link_libraries(fuzz_memory_text PRIVATE logreport_core_fuzz)
