# macOS on 64-bit Intel (x86_64), built with Zig's compilers on any host;
# see zig-macos.cmake.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LOGREPORT_ZIG_TARGET x86_64-macos)
include(${CMAKE_CURRENT_LIST_DIR}/zig-macos.cmake)
