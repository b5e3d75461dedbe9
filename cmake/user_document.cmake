# Makes one document of a package for its users, at build time:
#
#   cmake -DSOURCE=<file> -DOUTPUT=<file> [-DVARIANT=<name> -DVERSION=<x.y> -DPROCESSOR=<cpu>]
#         [-DGROFF=<groff>] [-DCRLF=ON] -P user_document.cmake
#
# With VARIANT, SOURCE is a guide whose lines between a marker such as "[windows]" or
# "[debian tarball]" and the next marker belong to the variants it names, and "[end]" returns to
# what all share; @PROJECT_VERSION@ becomes VERSION and @PROCESSOR@ PROCESSOR (the tarball's
# name holds it). With GROFF, SOURCE is the manual page, rendered as plain UTF-8 text (with a
# byte-order mark, by which Notepad of any age knows it). CRLF ends every line with CR LF, as
# Windows text files do.

cmake_policy(VERSION 3.21)

foreach(required SOURCE OUTPUT)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "user_document.cmake needs -D${required}=...")
    endif()
endforeach()

if(DEFINED GROFF)
    # No hyphenation, and no bold or underline by overstriking: text that any editor shows.
    execute_process(COMMAND "${GROFF}" -man -Tutf8 -P-cbou -rHY=0 -ww "${SOURCE}"
        OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR warnings)
        message(FATAL_ERROR "groff could not render ${SOURCE} cleanly (${status}):\n${warnings}")
    endif()
    string(ASCII 239 187 191 byte_order_mark)
    set(text "${byte_order_mark}${text}")
elseif(DEFINED VARIANT)
    file(READ "${SOURCE}" rest)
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
        if(line MATCHES "^\\[([a-z ]+)\\]$")
            if(CMAKE_MATCH_1 STREQUAL "end")
                set(keep ON)
            else()
                string(REPLACE " " ";" variants "${CMAKE_MATCH_1}")
                if(VARIANT IN_LIST variants)
                    set(keep ON)
                else()
                    set(keep OFF)
                endif()
            endif()
        elseif(keep)
            string(APPEND text "${line}\n")
        endif()
    endwhile()
    set(PROJECT_VERSION "${VERSION}")
    string(CONFIGURE "${text}" text @ONLY)
else()
    file(READ "${SOURCE}" text)
endif()

if(CRLF)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
endif()
file(WRITE "${OUTPUT}" "${text}")
