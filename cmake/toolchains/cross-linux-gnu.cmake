# Shared by the cross toolchains here: Debian's cross compiler for
# LOGREPORT_TRIPLE (set by the file that includes this one), its libraries
# under /usr/TRIPLE, and programs linked statically, so they run without that
# target's dynamic loader: natively where the kernel can run them, otherwise
# under LOGREPORT_QEMU, which CMake then puts in front of every test program
# (CMAKE_CROSSCOMPILING_EMULATOR; the cli tests put it in front of the tool).
# A build of the tool alone needs no emulator: without one, only a build of
# the tests fails (tests/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${LOGREPORT_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${LOGREPORT_TRIPLE}-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Headers and libraries of the target only; programs of the build machine.
# Packages may also come from CMAKE_PREFIX_PATH as given (GoogleTest built for
# this target under the build folder), which is searched first.
set(CMAKE_FIND_ROOT_PATH /usr/${LOGREPORT_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

if(LOGREPORT_QEMU)
  find_program(LOGREPORT_QEMU_PROGRAM ${LOGREPORT_QEMU})
  if(LOGREPORT_QEMU_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${LOGREPORT_QEMU_PROGRAM})
  endif()
endif()
