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

# The tests run under qemu-user, each program linked dynamically started by the toolchain's own
# dynamic loader with the toolchain's libraries. The emulator's -L, which would find them too,
# also takes every absolute name that exists in the toolchain's root for that one, "/" among
# them, where a program under test must see the system's own root as it runs natively.
find_program(QBV_QEMU_AARCH64 qemu-aarch64)
if(QBV_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QBV_QEMU_AARCH64}
        /usr/${QBV_AARCH64_TRIPLET}/lib/ld-linux-aarch64.so.1
        --library-path /usr/${QBV_AARCH64_TRIPLET}/lib)
endif()
