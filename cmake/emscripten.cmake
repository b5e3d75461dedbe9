# The page's toolchain: emscripten's own CMake platform file, in the folder that the installed
# emscripten's em-config names, wherever that emscripten keeps it.
find_program(QBV_EM_CONFIG em-config REQUIRED)
execute_process(COMMAND ${QBV_EM_CONFIG} EMSCRIPTEN_ROOT
    OUTPUT_VARIABLE qbv_emscripten_root OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include("${qbv_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
