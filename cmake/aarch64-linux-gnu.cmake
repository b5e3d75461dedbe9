# Cross build of the Linux program for 64-bit ARM with Debian's aarch64 toolchain, its tests run
# under qemu-user where it is installed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(QBV_AARCH64_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${QBV_AARCH64_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QBV_AARCH64_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${QBV_AARCH64_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tests run under qemu-user, which finds the dynamic loader and the libraries of a program
# linked dynamically in the toolchain's root; a release build needs none.
find_program(QBV_QEMU_AARCH64 qemu-aarch64)
if(QBV_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QBV_QEMU_AARCH64} -L /usr/${QBV_AARCH64_TRIPLET})
endif()
