# Runs the real qbv executable on one dialogue of dialogue_cases.cmake in a fresh folder and
# checks everything a user sees: the exit status, the console, standard error and what is left
# at 001.xyz.
#
#   cmake -DQBV=<exe> [-DQBV_FAULTY=<exe>] [-DEMULATOR=<runner>] -DWORK=<folder>
#         -DFIXTURES=<folder> -DCASE=<name> [-DCRLF=ON] -P run_case.cmake

cmake_policy(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/../support/scripts.cmake")
qbv_require_variables(QBV WORK FIXTURES CASE)

# The texts the table's rows are written in.
set(count_refusal "qbv: the number of oxygens must be greater than 1 and at most 1000000, got")
set(metal_refusal "qbv: the metal question needs an answer (y... for a metal, anything else for none), got")
set(symbol_refusal "qbv: the metal symbol must be 1 to 3 printable ASCII characters, got")
set(too_much_blank "more than 1048576 bytes of white space")
file(READ "${FIXTURES}/banner.txt" banner)
set(at_count "${banner}Enter Number of oxygen:")
set(at_metal "${at_count}Center Metal?\tYes/No:")
set(at_symbol "${at_metal}Enter center Metal(Na,Ca,K etc...):")
set(earlier_model "O \t1.000000 \t2.000000 \t0.000000 \n")
file(READ "${FIXTURES}/count4_na.xyz" sodium_file)
file(READ "${FIXTURES}/count4_na_console.txt" sodium_console)
string(REPEAT "y" 1048576 one_mib_of_y)
string(REPEAT "y" 10485760 ten_mib_of_y)
string(REPEAT "4" 10485760 ten_mib_of_4)
string(REPEAT "y" 40 forty_y)
string(REPEAT "4" 40 forty_fours)
string(REPEAT "0" 40 forty_zeros)
string(REPEAT "0" 254 zeros_254)
string(REPEAT "\\x00" 40 forty_nuls)
# Every kind of white space a Windows text stream passes as it is (it reads CR LF as LF).
string(ASCII 11 vertical_tab)
string(REPEAT " \n\t${vertical_tab}" 262144 one_mib_of_blanks)

# Keeps the row named CASE.
set(found OFF)
function(qbv_dialogue_case name platforms)
    if(NOT name STREQUAL CASE)
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 2 row ""
        "SETUP;LINK_TO;FAULT;INPUT;INPUT_FILE;STDOUT_TO;STATUS;STDOUT;STDERR;FILE" "LAUNCHER;ARGS")
    if(row_UNPARSED_ARGUMENTS OR NOT DEFINED row_STATUS OR row_FILE STREQUAL "")
        message(FATAL_ERROR "${name}: a row needs STATUS and FILE, and no other words: ${ARGN}")
    endif()
    foreach(key IN ITEMS SETUP LINK_TO FAULT INPUT INPUT_FILE STDOUT_TO STATUS STDOUT STDERR FILE
            LAUNCHER ARGS)
        set(row_${key} "${row_${key}}" PARENT_SCOPE)
    endforeach()
    set(found ON PARENT_SCOPE)
endfunction()
include("${CMAKE_CURRENT_LIST_DIR}/dialogue_cases.cmake")
if(NOT found)
    message(FATAL_ERROR "no case named ${CASE}")
endif()

# The program runs in a folder of its own, so that whatever it leaves there can be seen; its
# console and answers are kept beside it.
set(folder "${WORK}/folder")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${folder}")
set(program "${QBV}")
if(row_FAULT)
    if(NOT QBV_FAULTY)
        message(FATAL_ERROR "${CASE} needs the test build qbv_faulty (-DQBV_FAULTY=...)")
    endif()
    set(program "${QBV_FAULTY}")
endif()
# Root may write any file: natively, a read-only 001.xyz is then nobody's and the run too, in a
# folder of its own beside a copy of the program, which nobody reaches wherever the build lies.
set(as_nobody "")
if(row_SETUP STREQUAL "READ_ONLY" AND NOT CRLF)
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(uid STREQUAL "0")
        string(RANDOM LENGTH 12 tag)
        set(as_nobody "/tmp/qbv-case-${tag}")
        set(folder "${as_nobody}/folder")
        file(MAKE_DIRECTORY "${folder}")
        file(CHMOD "${as_nobody}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
            GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        file(COPY "${program}" DESTINATION "${as_nobody}")
        get_filename_component(program_name "${program}" NAME)
        set(program "${as_nobody}/${program_name}")
        execute_process(COMMAND id -g nobody OUTPUT_VARIABLE nobody_group
            OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
endif()

if(row_SETUP STREQUAL "DIRECTORY")
    file(MAKE_DIRECTORY "${folder}/001.xyz")
elseif(row_LINK_TO)
    file(CREATE_LINK "${row_LINK_TO}" "${folder}/001.xyz" SYMBOLIC)
else()
    file(WRITE "${folder}/001.xyz" "${earlier_model}")
    if(row_SETUP STREQUAL "READ_ONLY")
        file(CHMOD "${folder}/001.xyz" PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
    endif()
endif()

set(input_file "${WORK}/stdin.txt")
if(row_INPUT_FILE)
    set(input_file "${row_INPUT_FILE}")
else()
    file(WRITE "${input_file}" "${row_INPUT}")
endif()
set(stdout_file "${WORK}/stdout.txt")
if(row_STDOUT_TO)
    get_filename_component(stdout_file "${row_STDOUT_TO}" ABSOLUTE BASE_DIR "${folder}")
endif()
set(launcher ${row_LAUNCHER})
if(row_FAULT)
    set(launcher "${CMAKE_COMMAND}" -E env "QBV_FAIL=${row_FAULT}" ${launcher})
endif()
if(as_nobody)
    execute_process(COMMAND chown -R nobody: "${folder}" RESULT_VARIABLE given)
    if(NOT given EQUAL 0)
        file(REMOVE_RECURSE "${as_nobody}")
        message(FATAL_ERROR "${CASE}: the folder cannot be given to nobody")
    endif()
    set(launcher setpriv --reuid=nobody "--regid=${nobody_group}" --clear-groups ${launcher})
endif()

execute_process(
    COMMAND ${launcher} ${EMULATOR} "${program}" ${row_ARGS}
    WORKING_DIRECTORY "${folder}"
    INPUT_FILE "${input_file}"
    OUTPUT_FILE "${stdout_file}"
    ERROR_FILE "${WORK}/stderr.txt"
    RESULT_VARIABLE status)

# Text as this build's text-mode streams write it.
function(platform_text text out)
    if(CRLF)
        string(REPLACE "\n" "\r\n" text "${text}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Compares the exact bytes of a file with the expected text.
function(expect_bytes what file expected)
    file(WRITE "${WORK}/expected.tmp" "${expected}")
    file(READ "${WORK}/expected.tmp" expected_hex HEX)
    file(READ "${file}" actual_hex HEX)
    if(NOT actual_hex STREQUAL expected_hex)
        file(READ "${file}" actual)
        message(SEND_ERROR "${what} differs.\n--- expected:\n${expected}\n--- actual:\n${actual}")
    endif()
endfunction()

if(NOT status STREQUAL row_STATUS)
    file(READ "${WORK}/stderr.txt" err)
    message(SEND_ERROR "exit status ${status}, expected ${row_STATUS}; standard error: ${err}")
endif()
if(row_STDERR STREQUAL "")
    expect_bytes("standard error" "${WORK}/stderr.txt" "")
else()
    platform_text("${row_STDERR}\n" stderr_text)
    expect_bytes("standard error" "${WORK}/stderr.txt" "${stderr_text}")
endif()
if(NOT row_STDOUT STREQUAL "UNCHECKED")
    platform_text("${row_STDOUT}" stdout_text)
    expect_bytes("standard output" "${stdout_file}" "${stdout_text}")
endif()
if(row_FILE STREQUAL "DIRECTORY")
    if(NOT IS_DIRECTORY "${folder}/001.xyz")
        message(SEND_ERROR "the folder 001.xyz is gone")
    endif()
elseif(row_FILE STREQUAL "LINK")
    if(IS_SYMLINK "${folder}/001.xyz")
        file(READ_SYMLINK "${folder}/001.xyz" link)
    endif()
    if(NOT link STREQUAL row_LINK_TO)
        message(SEND_ERROR "the link 001.xyz -> ${row_LINK_TO} is gone")
    endif()
elseif(row_FILE STREQUAL "EARLIER")
    expect_bytes("the earlier 001.xyz" "${folder}/001.xyz" "${earlier_model}")
elseif(row_FILE STREQUAL "EMPTY")
    expect_bytes("001.xyz" "${folder}/001.xyz" "")
else()
    platform_text("${row_FILE}" file_text)
    expect_bytes("001.xyz" "${folder}/001.xyz" "${file_text}")
endif()

# Nothing but the model is ever left in its folder: no temporary file, finished or not.
file(GLOB left LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*" "${folder}/.*")
list(REMOVE_ITEM left 001.xyz)
if(left)
    message(SEND_ERROR "left behind in the folder: ${left}")
endif()
if(as_nobody)
    file(REMOVE_RECURSE "${as_nobody}")
endif()
