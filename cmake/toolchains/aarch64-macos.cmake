# macOS on Apple silicon (arm64), built with Zig's compilers on any host;
# see zig-macos.cmake.
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(LOGREPORT_ZIG_TARGET aarch64-macos)
include(${CMAKE_CURRENT_LIST_DIR}/zig-macos.cmake)
