# 64-bit big-endian s390x, where plain char is unsigned, with Debian's
# g++-s390x-linux-gnu; the programs run under qemu-s390x (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(LOGREPORT_TRIPLE s390x-linux-gnu)
set(LOGREPORT_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
