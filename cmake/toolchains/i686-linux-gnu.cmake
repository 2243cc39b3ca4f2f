# 32-bit x86 with Debian's g++-i686-linux-gnu. The programs are linked
# statically and run natively on an amd64 machine, no emulator needed.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LOGREPORT_TRIPLE i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
