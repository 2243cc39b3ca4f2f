# clang++-14 with LLVM's C++ library, libc++ (Debian: libc++-14-dev,
# libc++abi-14-dev), in place of libstdc++. Not a cross build: the programs
# run natively. Every C++ library linked in must be built the same way:
# Debian's GoogleTest is built for libstdc++, so the suite needs GoogleTest
# built with this file (.ci/platforms does that) found through
# CMAKE_PREFIX_PATH.
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
