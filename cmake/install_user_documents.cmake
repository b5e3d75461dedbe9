# Installs the guide and the manual page of a Linux install that is not the Debian package, run
# by `cmake --install` after the QBV_* variables that QbvPackaging.cmake sets before it. Into a
# package that CPack stages (the tarball) go the tarball's, made at build time; a source install
# (cmake --install --prefix P) gets its own, made now, naming the paths under P that it made.

cmake_policy(VERSION 3.25)

# CPack installs what it packs into a folder of its own, _CPack_Packages, before it packs it.
if("$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/" MATCHES "/_CPack_Packages/")
    set(made "${QBV_DOCUMENTS}/tarball")
else()
    get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
    # A folder under the prefix, or one given as an absolute path.
    foreach(kind BINDIR MANDIR DOCDIR)
        if(IS_ABSOLUTE "${QBV_${kind}}")
            set(${kind} "${QBV_${kind}}")
        else()
            set(${kind} "${prefix}/${QBV_${kind}}")
        endif()
    endforeach()
    set(made "${QBV_DOCUMENTS}/source")
    set(paths
        "-DQBV_PROGRAM_DIR=${BINDIR}"
        "-DQBV_PROGRAM=${BINDIR}/qbv"
        "-DQBV_MANUAL=${MANDIR}/man1/qbv.1"
        "-DQBV_GUIDE=${DOCDIR}/README"
        "-DQBV_SCRIPT=${DOCDIR}/examples/standard-xyz.sh"
        "-DQBV_LICENCE=${DOCDIR}/LICENSE"
        "-DQBV_CHANGES=${DOCDIR}/CHANGES")
    foreach(pair "docs/guide.txt|README" "docs/qbv.1|qbv.1")
        string(REPLACE "|" ";" pair "${pair}")
        list(GET pair 0 source)
        list(GET pair 1 output)
        execute_process(COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${QBV_SOURCE_DIR}/${source}"
                "-DOUTPUT=${made}/${output}" -DVARIANT=source "-DVERSION=${QBV_VERSION}" ${paths}
                "-DCOMMIT_FILE=${QBV_COMMIT_FILE}"
                -P "${QBV_SOURCE_DIR}/cmake/user_document.cmake"
            RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "could not make ${output} for the install in ${prefix}")
        endif()
    endforeach()
endif()

foreach(pair "README|${QBV_DOCDIR}" "qbv.1|${QBV_MANDIR}/man1")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 document)
    list(GET pair 1 folder)
    if(NOT IS_ABSOLUTE "${folder}")
        set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
    endif()
    file(INSTALL DESTINATION "${folder}" TYPE FILE FILES "${made}/${document}")
endforeach()
