# Helpers for the test scripts that run the real executable (cmake -P).

# Stops the script when it was not given every -D it needs, naming the first one missing.
function(qbv_require_variables)
    foreach(required IN LISTS ARGN)
        if(NOT DEFINED ${required})
            get_filename_component(script "${CMAKE_SCRIPT_MODE_FILE}" NAME)
            message(FATAL_ERROR "${script} needs -D${required}=...")
        endif()
    endforeach()
endfunction()

# Runs qbv in folder on the answers and wraps its 001.xyz as standard XYZ in folder/model.xyz:
# the atom count, the title line (TITLE, which the project sets), then the records as they are.
function(qbv_write_model_xyz qbv folder answers)
    file(WRITE "${folder}/answers.txt" "${answers}")
    execute_process(COMMAND "${qbv}" WORKING_DIRECTORY "${folder}"
        INPUT_FILE "${folder}/answers.txt" OUTPUT_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "qbv exited ${status} for '${answers}'")
    endif()
    file(STRINGS "${folder}/001.xyz" records)
    list(LENGTH records atoms)
    file(READ "${folder}/001.xyz" body)
    file(WRITE "${folder}/model.xyz" "${atoms}\n${TITLE}\n${body}")
endfunction()

# The first field of the first line Open Babel (OBABEL) prints for its arguments.
function(qbv_obabel_field out)
    execute_process(COMMAND "${OBABEL}" ${ARGN}
        OUTPUT_VARIABLE text ERROR_VARIABLE ignored RESULT_VARIABLE status)
    string(REGEX REPLACE "\n.*" "" text "${text}")
    string(REGEX REPLACE "[ \t].*" "" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()


# The reference model of the answers in fixtures/reference_models.tsv: its number of lines and
# the SHA-256 of its file and of its console, with LF line ends, in lines, file and console.
function(qbv_reference_model fixtures answers lines file console)
    file(STRINGS "${fixtures}/reference_models.tsv" rows REGEX "^[^#]")
    foreach(row IN LISTS rows)
        string(REPLACE "\t" ";" fields "${row}")
        list(GET fields 0 row_answers)
        if(row_answers STREQUAL answers)
            list(GET fields 1 row_lines)
            list(GET fields 2 row_file)
            list(GET fields 3 row_console)
            set(${lines} "${row_lines}" PARENT_SCOPE)
            set(${file} "${row_file}" PARENT_SCOPE)
            set(${console} "${row_console}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "no reference model for '${answers}'")
endfunction()

# Fails the test, naming what ran, unless a model has the reference's number of lines and its
# file and console the reference's SHA-256.
function(qbv_expect_reference_model what lines file_digest console_digest expected_lines
         expected_file expected_console)
    if(NOT lines EQUAL expected_lines)
        message(SEND_ERROR "${what}: ${lines} lines in 001.xyz, expected ${expected_lines}")
    endif()
    if(NOT file_digest STREQUAL expected_file)
        message(SEND_ERROR "${what}: 001.xyz is not the reference model (SHA-256 ${file_digest})")
    endif()
    if(NOT console_digest STREQUAL expected_console)
        message(SEND_ERROR
            "${what}: the console is not the reference trace (SHA-256 ${console_digest})")
    endif()
endfunction()
