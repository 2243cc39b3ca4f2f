# Read after CMake's rules for Apple's clang (CMAKE_USER_MAKE_RULES_OVERRIDE,
# set by zig-macos.cmake): those ask the linker to say what it does with
# -Wl,-v when CMake learns the compiler's ABI, and Zig's linker refuses that
# flag, so the ABI (the size of a pointer among it) would stay unknown.
foreach(lang C CXX)
  set(CMAKE_${lang}_VERBOSE_FLAG "-v")
endforeach()
