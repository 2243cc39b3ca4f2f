# 64-bit little-endian Arm, where plain char is unsigned, with Debian's
# g++-aarch64-linux-gnu; the programs run under qemu-aarch64 (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(LOGREPORT_TRIPLE aarch64-linux-gnu)
set(LOGREPORT_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
