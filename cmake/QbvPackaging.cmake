# What `cmake --install` puts where, and the packages CPack makes of it: a Debian package
# (QBV_DEBIAN_PACKAGE), a Linux tarball, and a Windows zip from a MinGW-w64 build. The Linux
# packages are made for the processor built for, natively or with a cross toolchain.
# scripts/package makes their archives again with fixed times, owners and order.

include(GNUInstallDirs)

option(QBV_DEBIAN_PACKAGE "Install in the layout of a Debian package and make a .deb with CPack" OFF)

# The documents are written for the people who run qbv: a guide, a manual page and the list of
# what changed made for each package from docs/guide.txt, docs/qbv.1 and docs/changes.txt (in
# the .deb as Debian's changelog), and the licence. The developers' README.md stays in the source
# tree.
if(WIN32)
    set(qbv_guide_variant zip)
elseif(QBV_DEBIAN_PACKAGE)
    set(qbv_guide_variant debian)
else()
    set(qbv_guide_variant tarball)
endif()
set(qbv_documents "${CMAKE_CURRENT_BINARY_DIR}/documents")
set(qbv_made_documents "")
# The commit the package is built from, which its guide and the .deb's description name for its
# user: found when CMake configures (for CPack) and at every build, the file rewritten only when
# the commit changes.
set(qbv_commit_file "${CMAKE_CURRENT_BINARY_DIR}/commit.txt")
set(qbv_commit_command ${CMAKE_COMMAND} "-DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}"
    "-DOUTPUT=${qbv_commit_file}" -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/commit.cmake")
execute_process(COMMAND ${qbv_commit_command} COMMAND_ERROR_IS_FATAL ANY)
file(STRINGS "${qbv_commit_file}" qbv_commit LIMIT_COUNT 1)
add_custom_target(qbv_commit COMMAND ${qbv_commit_command} BYPRODUCTS "${qbv_commit_file}"
    VERBATIM)
# Makes ${qbv_documents}/<output> from a source file with cmake/user_document.cmake and the given
# options (-D...), whenever the source or the script changes.
function(qbv_user_document output source)
    add_custom_command(OUTPUT "${qbv_documents}/${output}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${qbv_documents}"
        COMMAND ${CMAKE_COMMAND} "-DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/${source}"
            "-DOUTPUT=${qbv_documents}/${output}" "-DCOMMIT_FILE=${qbv_commit_file}" ${ARGN}
            -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/user_document.cmake"
        DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${source}"
            "${CMAKE_CURRENT_SOURCE_DIR}/cmake/user_document.cmake" "${qbv_commit_file}"
        VERBATIM)
    set(qbv_made_documents ${qbv_made_documents} "${qbv_documents}/${output}" PARENT_SCOPE)
endfunction()
# The page, qbv.html, made by the web preset: in the packages scripts/package makes, which name
# it in the environment's QBV_WEB_PAGE.
set(qbv_web_page "$ENV{QBV_WEB_PAGE}")

set(qbv_guide_options -DVARIANT=${qbv_guide_variant} -DVERSION=${PROJECT_VERSION}
    -DPROCESSOR=${CMAKE_SYSTEM_PROCESSOR})

if(WIN32)
    # One folder to unzip anywhere: the program, its script and the texts, with CR LF line ends
    # so that Notepad of any age shows them as they are, and the manual page as text (rendered
    # by groff where the build has it: a cross build on Linux, which makes the zip).
    qbv_user_document(README.txt docs/guide.txt ${qbv_guide_options} -DCRLF=ON)
    qbv_user_document(CHANGES.txt docs/changes.txt ${qbv_guide_options} -DCRLF=ON)
    qbv_user_document(LICENSE.txt LICENSE -DCRLF=ON)
    find_program(QBV_GROFF groff)
    if(QBV_GROFF)
        qbv_user_document(qbv.txt docs/qbv.1 ${qbv_guide_options} -DGROFF=${QBV_GROFF} -DCRLF=ON)
    else()
        message(STATUS "no groff: the manual page is left out of the Windows folder")
    endif()
    install(TARGETS qbv RUNTIME DESTINATION .)
    install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/standard-xyz.cmd DESTINATION .)
    install(FILES ${qbv_made_documents} DESTINATION .)
    # The installer's own texts, which say where it put qbv and how to run and remove it:
    # scripts/package puts them in the place of the zip's in the .msi.
    set(qbv_installer_options -DVARIANT=installer -DVERSION=${PROJECT_VERSION}
        -DPROCESSOR=${CMAKE_SYSTEM_PROCESSOR} -DCRLF=ON)
    qbv_user_document(installer/README.txt docs/guide.txt ${qbv_installer_options})
    qbv_user_document(installer/CHANGES.txt docs/changes.txt ${qbv_installer_options})
    if(QBV_GROFF)
        qbv_user_document(installer/qbv.txt docs/qbv.1 ${qbv_installer_options}
            -DGROFF=${QBV_GROFF})
    endif()
    if(qbv_web_page)
        install(FILES "${qbv_web_page}" DESTINATION .)
    endif()
elseif(QBV_DEBIAN_PACKAGE)
    # Debian's layout: the manual page and the changelog compressed with gzip -9n (no name, no
    # time stamp), the licence as the package's copyright file, the script among the examples.
    find_program(QBV_GZIP gzip REQUIRED)
    qbv_user_document(README docs/guide.txt ${qbv_guide_options})
    qbv_user_document(qbv.1.gz docs/qbv.1 ${qbv_guide_options} -DGZIP=${QBV_GZIP})
    qbv_user_document(changelog.gz docs/changes.txt ${qbv_guide_options} -DGZIP=${QBV_GZIP})
    install(TARGETS qbv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES "${qbv_documents}/qbv.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES "${qbv_documents}/changelog.gz" "${qbv_documents}/README" packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${PROJECT_BINARY_DIR}/examples/standard-xyz.sh DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
    if(qbv_web_page)
        install(FILES "${qbv_web_page}" DESTINATION ${CMAKE_INSTALL_DATADIR}/qbv)
    endif()
else()
    # The tarball's guide and manual page, which name the folder it unpacks to; a source install
    # (cmake --install --prefix P) makes its own as it installs, naming the paths under P.
    qbv_user_document(tarball/README docs/guide.txt ${qbv_guide_options})
    qbv_user_document(tarball/qbv.1 docs/qbv.1 ${qbv_guide_options})
    qbv_user_document(CHANGES docs/changes.txt ${qbv_guide_options})
    install(TARGETS qbv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES LICENSE "${qbv_documents}/CHANGES" DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(PROGRAMS ${PROJECT_BINARY_DIR}/examples/standard-xyz.sh DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
    if(qbv_web_page)
        install(FILES "${qbv_web_page}" DESTINATION ${CMAKE_INSTALL_DATADIR}/qbv)
    endif()
    install(CODE "set(QBV_DOCUMENTS [[${qbv_documents}]])
        set(QBV_SOURCE_DIR [[${CMAKE_CURRENT_SOURCE_DIR}]])
        set(QBV_VERSION ${PROJECT_VERSION})
        set(QBV_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
        set(QBV_MANDIR [[${CMAKE_INSTALL_MANDIR}]])
        set(QBV_DOCDIR [[${CMAKE_INSTALL_DOCDIR}]])
        set(QBV_COMMIT_FILE [[${qbv_commit_file}]])")
    install(SCRIPT cmake/install_user_documents.cmake)
endif()
add_custom_target(qbv_user_documents ALL DEPENDS ${qbv_made_documents})
add_dependencies(qbv_user_documents qbv_commit)

set(CPACK_PACKAGE_NAME qbv)
set(CPACK_PACKAGE_VENDOR "The qbv authors")
set(CPACK_PACKAGE_CONTACT "The qbv authors <qbv-authors@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "idealised 3D models of crown ethers, with or without a central ion")
set(CPACK_PACKAGE_DESCRIPTION
    "qbv asks how many oxygen atoms a crown ether has and whether a metal ion
sits at its centre, then builds an idealised three-dimensional model of the
molecule by fixed geometric rules and writes every atom's coordinates to the
file 001.xyz.
The oxygens sit on a regular polygon 2.8 A apart, joined pairwise by
two-carbon bridges with C-O bonds of 1.5 A, and each carbon carries two
hydrogens, above and below the ring plane. The header-less file goes straight
into the coordinate block of a quantum-chemistry input, or into a viewer once
an atom count and a title line are added.
Built from the commit ${qbv_commit} of its sources.")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_CURRENT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/dist")
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME "qbv-${PROJECT_VERSION}-win64")
elseif(QBV_DEBIAN_PACKAGE)
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION science)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    if(CMAKE_CROSSCOMPILING)
        # The Debian architecture of the cross-built program. dpkg-shlibdeps knows the libraries
        # of the builder's own architecture alone; the program needs the same versions of them
        # on every processor (the same sources and compiler ask for the same symbol versions),
        # which is what it finds for the native package: the packages stage holds the two equal.
        if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
            set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
        else()
            message(FATAL_ERROR "no Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}")
        endif()
        set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 11)")
    else()
        set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    endif()
    set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
    # Directories and files as Debian wants them whatever the builder's umask.
    set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
        OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
else()
    set(CPACK_GENERATOR TGZ)
    set(CPACK_PACKAGE_FILE_NAME "qbv-${PROJECT_VERSION}-Linux-${CMAKE_SYSTEM_PROCESSOR}")
endif()

include(CPack)
