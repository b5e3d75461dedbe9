# The version is written once, in project(qbv VERSION ...); every document that names it must
# name that one: the manual page's title line and package folders, the first entry of the list
# of changes (in the users' words and in Debian's), and each package name and banner in the
# README. The user's guide takes it from the build.
#
#   cmake -DVERSION=<x.y> -DSOURCE_DIR=<folder> -P documents_follow_the_version.cmake

cmake_policy(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/../support/scripts.cmake")
qbv_require_variables(VERSION SOURCE_DIR)

set(faults "")
string(REPLACE "." "\\." version_pattern "${VERSION}")

file(STRINGS "${SOURCE_DIR}/docs/qbv.1" title REGEX "^\\.TH " LIMIT_COUNT 1)
if(NOT title MATCHES "^\\.TH QBV 1 [0-9-]+ \"qbv ${version_pattern}\" ")
    string(APPEND faults "docs/qbv.1: the title line '${title}' is not of qbv ${VERSION}\n")
endif()

# Every package's folder name that the manual page gives (the zip's, the tarball's).
file(READ "${SOURCE_DIR}/docs/qbv.1" page)
string(REGEX MATCHALL "qbv\\\\?-[0-9]+\\.[0-9]+" named "${page}")
foreach(name IN LISTS named)
    string(REGEX REPLACE "^qbv\\\\?-" "" named_version "${name}")
    if(NOT named_version STREQUAL VERSION)
        string(APPEND faults "docs/qbv.1: names '${name}', not version ${VERSION}\n")
    endif()
endforeach()

# The users' list of changes starts with this version, in its own words and in Debian's.
file(STRINGS "${SOURCE_DIR}/docs/changes.txt" entries REGEX "^qbv [0-9]")
list(GET entries 0 entry)
if(NOT entry MATCHES "^qbv ${version_pattern}, ")
    string(APPEND faults "docs/changes.txt: the first entry '${entry}' is not of ${VERSION}\n")
endif()
file(STRINGS "${SOURCE_DIR}/docs/changes.txt" entries REGEX "^qbv \\(")
list(GET entries 0 entry)
if(NOT entry MATCHES "^qbv \\(${version_pattern}\\) ")
    string(APPEND faults "docs/changes.txt: the first Debian entry '${entry}' is not of ${VERSION}\n")
endif()

# Every version the README and the developers' documents beside it name: in the packages' names
# and in the banner.
set(any_named OFF)
foreach(document README.md docs/testing.md docs/packages.md docs/platforms.md docs/refusals.md
        docs/speed.md)
    file(READ "${SOURCE_DIR}/${document}" text)
    string(REGEX MATCHALL "qbv[-_][0-9]+\\.[0-9]+|ver[0-9]+\\.[0-9]+" named "${text}")
    if(named)
        set(any_named ON)
    endif()
    foreach(name IN LISTS named)
        string(REGEX REPLACE "^(qbv[-_]|ver)" "" named_version "${name}")
        if(NOT named_version STREQUAL VERSION)
            string(APPEND faults "${document}: names '${name}', not version ${VERSION}\n")
        endif()
    endforeach()
endforeach()
if(NOT any_named)
    string(APPEND faults "README.md and docs/*.md name no version at all\n")
endif()

file(READ "${SOURCE_DIR}/docs/guide.txt" guide)
if(guide MATCHES "qbv[- ][0-9]+\\.[0-9]+")
    string(APPEND faults "docs/guide.txt: writes a version out ('${CMAKE_MATCH_0}') instead of @PROJECT_VERSION@\n")
endif()

if(faults)
    message(FATAL_ERROR "documents that do not follow project(qbv VERSION ${VERSION}):\n${faults}")
endif()
message(STATUS "the manual page, the list of changes in both its forms, the README and docs/*.md all name version ${VERSION}")
