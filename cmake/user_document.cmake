# Makes one document of a package for its users, at build time or, for a source install, at
# install time:
#
#   cmake -DSOURCE=<file> -DOUTPUT=<file> [-DVARIANT=<name> -DVERSION=<x.y> -DPROCESSOR=<cpu>]
#         [-DCOMMIT_FILE=<file>] [-DGROFF=<groff>] [-DGZIP=<gzip>] [-DCRLF=ON] [-DQBV_...=<path>...]
#         -P user_document.cmake
#
# With VARIANT, SOURCE holds lines for some packages only: a line "[windows]" (the zip's and the
# installer's; "[zip]" or "[installer]" for one of them) or "[debian tarball source]" (in a
# manual page the comment '.\" [windows]') starts lines that belong to the variants it names,
# and "[end]" returns to what all share; @PROJECT_VERSION@ becomes VERSION, @PROCESSOR@
# PROCESSOR (the tarball's name holds it), @QBV_COMMIT@ the line of COMMIT_FILE (written by
# cmake/commit.cmake), and each other @QBV_...@ the path given for it (the installed files of a
# source install). With GROFF, the result is a manual page, rendered as plain UTF-8 text (with a
# byte-order mark, by which Notepad of any age knows it). CRLF ends every line with CR LF, as
# Windows text files do. With GZIP, OUTPUT is compressed with gzip -9n (no name, no time stamp),
# as Debian wants its manual pages and changelogs.

cmake_policy(VERSION 3.25)

foreach(required SOURCE OUTPUT)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "user_document.cmake needs -D${required}=...")
    endif()
endforeach()

file(READ "${SOURCE}" text)

if(DEFINED VARIANT)
    # The zip and the installer are both Windows packages: each keeps the lines for "windows"
    # as well as its own.
    set(names ${VARIANT})
    if(VARIANT STREQUAL "zip" OR VARIANT STREQUAL "installer")
        list(APPEND names windows)
    endif()
    set(rest "${text}")
    set(text "")
    set(keep ON)
    while(NOT rest STREQUAL "")
        string(FIND "${rest}" "\n" line_end)
        if(line_end EQUAL -1)
            set(line "${rest}")
            set(rest "")
        else()
            string(SUBSTRING "${rest}" 0 ${line_end} line)
            math(EXPR line_end "${line_end} + 1")
            string(SUBSTRING "${rest}" ${line_end} -1 rest)
        endif()
        if(line MATCHES "^(\\.\\\\\" )?\\[([a-z ]+)\\]$")
            if(CMAKE_MATCH_2 STREQUAL "end")
                set(keep ON)
            else()
                string(REPLACE " " ";" variants "${CMAKE_MATCH_2}")
                set(keep OFF)
                foreach(name IN LISTS names)
                    if(name IN_LIST variants)
                        set(keep ON)
                    endif()
                endforeach()
            endif()
        elseif(keep)
            string(APPEND text "${line}\n")
        endif()
    endwhile()
    set(PROJECT_VERSION "${VERSION}")
    if(DEFINED COMMIT_FILE)
        file(STRINGS "${COMMIT_FILE}" QBV_COMMIT LIMIT_COUNT 1)
    endif()
    string(CONFIGURE "${text}" text @ONLY)
    if(text MATCHES "@[A-Z_]+@")
        message(FATAL_ERROR "${SOURCE} (${VARIANT}) names ${CMAKE_MATCH_0}, which has no value")
    endif()
endif()

if(DEFINED GROFF)
    # No hyphenation, and no bold or underline by overstriking: text that any editor shows.
    file(WRITE "${OUTPUT}.roff" "${text}")
    execute_process(COMMAND "${GROFF}" -man -Tutf8 -P-cbou -rHY=0 -ww "${OUTPUT}.roff"
        OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE status)
    file(REMOVE "${OUTPUT}.roff")
    if(NOT status EQUAL 0 OR warnings)
        message(FATAL_ERROR "groff could not render ${SOURCE} cleanly (${status}):\n${warnings}")
    endif()
    string(ASCII 239 187 191 byte_order_mark)
    set(text "${byte_order_mark}${text}")
endif()

if(CRLF)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
endif()

if(DEFINED GZIP)
    file(WRITE "${OUTPUT}.plain" "${text}")
    execute_process(COMMAND "${GZIP}" -9n -c "${OUTPUT}.plain" OUTPUT_FILE "${OUTPUT}"
        RESULT_VARIABLE status)
    file(REMOVE "${OUTPUT}.plain")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip could not compress ${OUTPUT} (${status})")
    endif()
else()
    file(WRITE "${OUTPUT}" "${text}")
endif()
