# Writes the commit the sources are built from to OUTPUT, as one line, and rewrites the file only
# when that changes, so that what names it is made again then and only then:
#
#   cmake -DSOURCE_DIR=<sources> -DOUTPUT=<file> -P commit.cmake
#
# The line is git's full hash of HEAD, with "+modified" when the sources differ from it (a file
# changed, added or removed and not committed), or "unknown" for sources that are not a git
# checkout of their own (an unpacked archive, even inside another checkout).

cmake_policy(VERSION 3.25)

set(commit unknown)
find_program(QBV_GIT git)
if(QBV_GIT)
    execute_process(COMMAND "${QBV_GIT}" -C "${SOURCE_DIR}" rev-parse --show-toplevel HEAD
        OUTPUT_VARIABLE found ERROR_QUIET RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0)
        string(REPLACE "\n" ";" found "${found}")
        list(GET found 0 top)
        list(GET found 1 head)
        file(REAL_PATH "${top}" top)
        file(REAL_PATH "${SOURCE_DIR}" sources)
        if(top STREQUAL sources AND head MATCHES "^[0-9a-f]+$")
            set(commit "${head}")
            execute_process(COMMAND "${QBV_GIT}" -C "${SOURCE_DIR}" status --porcelain
                OUTPUT_VARIABLE changes ERROR_QUIET RESULT_VARIABLE status)
            if(NOT status EQUAL 0 OR NOT changes STREQUAL "")
                string(APPEND commit "+modified")
            endif()
        endif()
    endif()
endif()
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${commit}\n")
