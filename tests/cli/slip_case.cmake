# Runs the real qbv on one row of slip_cases.cmake and checks that it builds the reference model
# and console of the plain dialogue named there, with status 0 and exactly the notes of the row
# on standard error.
#
#   cmake -DQBV=<exe> [-DEMULATOR=<runner>] -DWORK=<folder> -DFIXTURES=<folder> -DCASE=<name>
#         [-DCRLF=ON] -P slip_case.cmake

cmake_policy(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/../support/scripts.cmake")
qbv_require_variables(QBV WORK FIXTURES CASE)

set(found OFF)
function(qbv_slip_case name)
    if(NOT name STREQUAL CASE)
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 1 row "" "TYPED;SAME_AS" "NOTES")
    if(row_UNPARSED_ARGUMENTS OR NOT DEFINED row_TYPED OR NOT DEFINED row_SAME_AS)
        message(FATAL_ERROR "${name}: a row needs TYPED and SAME_AS, and no other words: ${ARGN}")
    endif()
    foreach(key IN ITEMS TYPED SAME_AS NOTES)
        set(row_${key} "${row_${key}}" PARENT_SCOPE)
    endforeach()
    set(found ON PARENT_SCOPE)
endfunction()
include("${CMAKE_CURRENT_LIST_DIR}/slip_cases.cmake")
if(NOT found)
    message(FATAL_ERROR "no slip named ${CASE}")
endif()

qbv_reference_model("${FIXTURES}" "${row_SAME_AS}" expected_lines expected_file expected_console)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/answers.txt" "${row_TYPED}\n")
execute_process(COMMAND ${EMULATOR} "${QBV}"
    WORKING_DIRECTORY "${WORK}" INPUT_FILE "${WORK}/answers.txt"
    OUTPUT_FILE "${WORK}/console.txt" ERROR_FILE "${WORK}/stderr.txt" RESULT_VARIABLE status)
file(READ "${WORK}/stderr.txt" err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "'${row_TYPED}': qbv exited ${status}; standard error: ${err}")
endif()

# Standard error: each note on a line of its own, as this build's text-mode streams write it.
set(notes "")
foreach(line IN LISTS row_NOTES)
    string(APPEND notes "${line}\n")
endforeach()
if(CRLF)
    string(REPLACE "\n" "\r\n" notes "${notes}")
endif()
# Compared as bytes: file(READ) gives CR LF as LF.
file(READ "${WORK}/stderr.txt" err_hex HEX)
string(HEX "${notes}" notes_hex)
if(NOT err_hex STREQUAL notes_hex)
    message(SEND_ERROR "'${row_TYPED}': standard error differs.\n--- expected:\n${notes}--- actual:\n${err}")
endif()

# The model and the console as LF text, with the reference's symbol in the two places the typed
# one stands.
file(READ "${WORK}/001.xyz" model)
file(READ "${WORK}/console.txt" console)
string(REPLACE "\r\n" "\n" model "${model}")
string(REPLACE "\r\n" "\n" console "${console}")
string(REGEX MATCH "^[^ \n]+ \t" typed_first "${model}")
string(REGEX MATCH "^[0-9.]+ y[a-z]* ([A-Za-z]+)$" reference_metal "${row_SAME_AS}")
if(reference_metal AND NOT typed_first STREQUAL "${CMAKE_MATCH_1} \t")
    set(reference_symbol "${CMAKE_MATCH_1}")
    string(REGEX REPLACE " \t$" "" typed_symbol "${typed_first}")
    string(LENGTH "${typed_first}" typed_length)
    string(SUBSTRING "${model}" ${typed_length} -1 rest)
    set(model "${reference_symbol} \t${rest}")
    set(echo "etc...):${typed_symbol}yCm=")
    string(FIND "${console}" "${echo}" at)
    if(at EQUAL -1)
        message(SEND_ERROR "'${row_TYPED}': the console does not echo '${typed_symbol}'")
    endif()
    string(REPLACE "${echo}" "etc...):${reference_symbol}yCm=" console "${console}")
endif()

string(REGEX MATCHALL "\n" line_ends "${model}")
list(LENGTH line_ends lines)
string(SHA256 file_digest "${model}")
string(SHA256 console_digest "${console}")
qbv_expect_reference_model("'${row_TYPED}', as the model of '${row_SAME_AS}'" "${lines}"
    "${file_digest}" "${console_digest}" "${expected_lines}" "${expected_file}" "${expected_console}")
