# What cmake/commit.cmake names for sources of each kind: a checkout of their own gives git's
# hash of HEAD, with "+modified" once a file differs from it or is new; a folder that is no
# checkout, or only a folder inside another one, gives "unknown".
#
#   cmake -DSOURCE_DIR=<sources> -DGIT=<git> -DWORK=<folder> -P commit_named.cmake

cmake_policy(VERSION 3.25)

foreach(required SOURCE_DIR GIT WORK)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "commit_named.cmake needs -D${required}=...")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/checkout/inner" "${WORK}/plain")
set(faults "")

function(named_for folder result)
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${folder}" "-DOUTPUT=${WORK}/commit.txt"
            -P "${SOURCE_DIR}/cmake/commit.cmake"
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "commit.cmake failed for ${folder}")
    endif()
    file(READ "${WORK}/commit.txt" line)
    set(${result} "${line}" PARENT_SCOPE)
endfunction()

function(git)
    execute_process(COMMAND "${GIT}" -C "${WORK}/checkout" -c user.name=qbv
            -c user.email=qbv@example.org ${ARGN}
        OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "git ${ARGN} failed")
    endif()
    set(git_output "${out}" PARENT_SCOPE)
endfunction()

file(WRITE "${WORK}/checkout/model.txt" "one\n")
git(init -q)
git(add model.txt)
git(commit -q -m first)
git(rev-parse HEAD)
set(head "${git_output}")

named_for("${WORK}/checkout" line)
if(NOT line STREQUAL "${head}\n")
    string(APPEND faults "a clean checkout at ${head} is named '${line}'\n")
endif()
file(WRITE "${WORK}/checkout/new.txt" "new\n")
named_for("${WORK}/checkout" line)
if(NOT line STREQUAL "${head}+modified\n")
    string(APPEND faults "a checkout with a new file is named '${line}'\n")
endif()
file(REMOVE "${WORK}/checkout/new.txt")
file(WRITE "${WORK}/checkout/model.txt" "two\n")
named_for("${WORK}/checkout" line)
if(NOT line STREQUAL "${head}+modified\n")
    string(APPEND faults "a checkout with a changed file is named '${line}'\n")
endif()
named_for("${WORK}/checkout/inner" line)
if(NOT line STREQUAL "unknown\n")
    string(APPEND faults "a folder inside a checkout is named '${line}'\n")
endif()
named_for("${WORK}/plain" line)
if(NOT line STREQUAL "unknown\n")
    string(APPEND faults "a folder that is no checkout is named '${line}'\n")
endif()

if(faults)
    message(FATAL_ERROR "${faults}")
endif()
message(STATUS "a checkout is named by its HEAD, +modified once changed; other folders unknown")
