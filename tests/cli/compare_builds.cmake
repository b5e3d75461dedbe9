# Runs two builds of the program on the same dialogues and checks that the console and 001.xyz
# agree byte for byte once CR LF line ends are made LF: a cross build (under its emulator) and the
# native build, or the program and the benchmark's printf baseline.
#
#   cmake -DQBV=<exe> [-DEMULATOR=<runner>] -DNATIVE_QBV=<exe> -DWORK=<folder>
#         [-DDIALOGUES=<answers>|<answers>...] -P compare_builds.cmake

cmake_policy(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/../support/scripts.cmake")
qbv_require_variables(QBV NATIVE_QBV WORK)

if(DEFINED DIALOGUES)
    string(REPLACE "|" ";" dialogues "${DIALOGUES}")
else()
    set(dialogues
    "2 n" "3 n" "5 y K" "6 y K" "7 n" "8 yes Ca" "9 n" "10 y Li" "11 n" "12 y Rb" "13 n"
    "15 n" "18 y Cs" "20 n" "24 y Ba" "31 n" "48 n" "97 y Sr" "360 n" "1000 y Na" "12345 n"
    "4.5 n" "1.5 y Mg" "2.5 n" "7.25 y K" "12.75 n" "0.3e2 n" "99.99 y Na")
endif()

set(index 0)
foreach(dialogue IN LISTS dialogues)
    math(EXPR index "${index} + 1")
    foreach(build native cross)
        set(dir "${WORK}/${index}/${build}")
        file(REMOVE_RECURSE "${dir}")
        file(MAKE_DIRECTORY "${dir}")
        file(WRITE "${dir}/stdin.txt" "${dialogue}\n")
        if(build STREQUAL "native")
            set(command "${NATIVE_QBV}")
        else()
            set(command ${EMULATOR} "${QBV}")
        endif()
        execute_process(COMMAND ${command}
            WORKING_DIRECTORY "${dir}"
            INPUT_FILE "${dir}/stdin.txt"
            OUTPUT_FILE "${dir}/console.txt"
            RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(SEND_ERROR "'${dialogue}': the ${build} build exited ${status}")
        endif()
    endforeach()
    foreach(output console.txt 001.xyz)
        set(native "${WORK}/${index}/native/${output}")
        set(cross "${WORK}/${index}/cross/${output}")
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${native}" "${cross}"
            RESULT_VARIABLE differ OUTPUT_QUIET ERROR_QUIET)
        if(differ)
            # Not the same bytes: the same text, then, once CR LF is made LF?
            file(READ "${native}" native_hex HEX)
            file(READ "${cross}" cross_hex HEX)
            string(REPLACE "0d0a" "0a" native_hex "${native_hex}")
            string(REPLACE "0d0a" "0a" cross_hex "${cross_hex}")
            if(NOT native_hex STREQUAL cross_hex)
                message(SEND_ERROR "'${dialogue}': ${output} differs between the builds (${WORK}/${index})")
            endif()
        endif()
    endforeach()
endforeach()
