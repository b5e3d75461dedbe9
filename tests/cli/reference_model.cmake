# Runs the real qbv on one dialogue of the reference models and compares the whole model with
# the one computed by an independent implementation of the same rules: the number of lines of
# 001.xyz and the SHA-256 of 001.xyz and of standard output, each with LF line ends.
#
#   cmake -DQBV=<exe> [-DEMULATOR=<runner>] -DWORK=<folder> -DFIXTURES=<folder> -DDIALOGUE=<answers>
#         [-DCRLF=ON] -P reference_model.cmake

cmake_policy(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/../support/scripts.cmake")
qbv_require_variables(QBV WORK FIXTURES DIALOGUE)

qbv_reference_model("${FIXTURES}" "${DIALOGUE}" expected_lines expected_file expected_console)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/answers.txt" "${DIALOGUE}\n")
execute_process(COMMAND ${EMULATOR} "${QBV}"
    WORKING_DIRECTORY "${WORK}" INPUT_FILE "${WORK}/answers.txt"
    OUTPUT_FILE "${WORK}/console.txt" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "'${DIALOGUE}': qbv exited ${status}")
endif()

# SHA-256 of a file's text with CR LF made LF, as a Windows build writes it.
function(lf_sha256 file out)
    if(CRLF)
        file(READ "${file}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        string(SHA256 digest "${text}")
    else()
        file(SHA256 "${file}" digest)
    endif()
    set(${out} "${digest}" PARENT_SCOPE)
endfunction()

file(STRINGS "${WORK}/001.xyz" records)
list(LENGTH records lines)
lf_sha256("${WORK}/001.xyz" file_digest)
lf_sha256("${WORK}/console.txt" console_digest)
qbv_expect_reference_model("'${DIALOGUE}'" "${lines}" "${file_digest}" "${console_digest}"
    "${expected_lines}" "${expected_file}" "${expected_console}")
