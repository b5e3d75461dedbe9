# Compiler settings given to each of the project's targets, never globally.

include(CheckPIESupported)
check_pie_supported()

# Whether the C++ library converts a double with std::to_chars, shortest and fixed with a
# precision: where it does not (the page's, under emscripten), the C library's printf stands in.
include(CheckCXXSourceCompiles)
if(MSVC)
    set(CMAKE_REQUIRED_FLAGS /std:c++17)
else()
    set(CMAKE_REQUIRED_FLAGS -std=c++17)
endif()
check_cxx_source_compiles([[
#include <charconv>
int main() {
    char text[64];
    const double value = 0.5;
    const bool shortest = std::to_chars(text, text + 64, value).ec == std::errc{};
    const bool fixed = std::to_chars(text, text + 64, value, std::chars_format::fixed, 6).ec == std::errc{};
    return shortest && fixed ? 0 : 1;
}
]] QBV_DOUBLE_TO_CHARS)
unset(CMAKE_REQUIRED_FLAGS)

function(qbv_configure_target target)
    set_target_properties(${target} PROPERTIES
        CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
    target_compile_definitions(${target} PRIVATE QBV_DOUBLE_TO_CHARS=$<BOOL:${QBV_DOUBLE_TO_CHARS}>)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /fp:precise $<$<BOOL:${QBV_WARNINGS_AS_ERRORS}>:/WX>)
        # fopen, sscanf and strerror are the portable standard calls this program is built on.
        target_compile_definitions(${target} PRIVATE _CRT_SECURE_NO_WARNINGS)
    else()
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
            # No fused multiply-add or other contraction may change the last bits of a coordinate.
            -ffp-contract=off
            $<$<BOOL:${QBV_WARNINGS_AS_ERRORS}>:-Werror>
            # A shipped program names no folder of the machine it was built on, so that a build
            # of the same sources elsewhere gives the same bytes.
            $<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>
            $<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>)
    endif()
    if(QBV_SANITIZE)
        target_compile_options(${target} PUBLIC
            -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
    if(QBV_FUZZ)
        # Coverage feedback for libFuzzer from every target, not only the fuzz target itself.
        target_compile_options(${target} PUBLIC -fsanitize=fuzzer-no-link)
    endif()
    if(QBV_HARDEN AND NOT MSVC)
        target_compile_options(${target} PRIVATE -fstack-protector-strong -fstack-clash-protection
            $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
    endif()
    if(WIN32)
        # Only the core of windows.h: no sockets, no shell, no macros the program never uses.
        target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN)
    endif()
    if(MINGW)
        # The Windows executable carries its C++ runtime, so it needs only what Windows ships.
        target_link_options(${target} PRIVATE -static)
        # No link time in the PE header: the same sources give the same qbv.exe.
        target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
    endif()
endfunction()
