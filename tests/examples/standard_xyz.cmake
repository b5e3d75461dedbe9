# Runs examples/standard-xyz.sh as a user does, in the folder of a model: Open Babel must read
# the model.xyz it writes as 18-crown-6 with K; in a folder with no 001.xyz it must refuse and
# leave nothing behind.
#
#   cmake -DQBV=<exe> -DSCRIPT=<standard-xyz.sh> -DOBABEL=<obabel> -DWORK=<folder> -P standard_xyz.cmake

cmake_policy(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/../support/scripts.cmake")
qbv_require_variables(QBV SCRIPT OBABEL WORK)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/model" "${WORK}/empty")

file(WRITE "${WORK}/answers.txt" "6 y K\n")
execute_process(COMMAND "${QBV}" WORKING_DIRECTORY "${WORK}/model"
    INPUT_FILE "${WORK}/answers.txt" OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "qbv exited ${status}")
endif()
execute_process(COMMAND sh "${SCRIPT}" WORKING_DIRECTORY "${WORK}/model"
    OUTPUT_VARIABLE said RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT said STREQUAL "standard-xyz: wrote model.xyz, 43 atoms\n")
    message(FATAL_ERROR "standard-xyz.sh exited ${status} saying '${said}'")
endif()
file(STRINGS "${WORK}/model/model.xyz" head LIMIT_COUNT 2)
if(NOT head STREQUAL "43;crown ether from qbv")
    message(FATAL_ERROR "model.xyz begins with '${head}'")
endif()
qbv_obabel_field(expected "-:C1COCCOCCOCCOCCOCCO1.[K]" -ocan)
qbv_obabel_field(actual "${WORK}/model/model.xyz" -ocan)
if(expected STREQUAL "" OR NOT actual STREQUAL expected)
    message(FATAL_ERROR "model.xyz reads as '${actual}', not '${expected}'")
endif()

execute_process(COMMAND sh "${SCRIPT}" WORKING_DIRECTORY "${WORK}/empty"
    OUTPUT_VARIABLE said ERROR_VARIABLE complaint RESULT_VARIABLE status)
execute_process(COMMAND ls -A "${WORK}/empty" OUTPUT_VARIABLE left)
if(NOT status EQUAL 1 OR left OR NOT said STREQUAL ""
        OR NOT complaint STREQUAL "standard-xyz: there is no 001.xyz in this folder; run qbv here first\n")
    message(FATAL_ERROR "without a 001.xyz: status ${status}, said '${said}${complaint}', left '${left}'")
endif()
message(STATUS "model.xyz reads as ${actual}; without a 001.xyz the script refuses")
