# Cross build of the Windows console program with Debian's MinGW-w64 (posix threads variant,
# with which GoogleTest builds), its tests run under Wine where it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QBV_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QBV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QBV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QBV_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QBV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tests run under Wine; a release build for the zip needs none.
find_program(QBV_WINE wine)
if(QBV_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QBV_WINE})
endif()
