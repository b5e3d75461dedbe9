# What `cmake --install` puts where, and the packages CPack makes of it: a Debian package
# (QBV_DEBIAN_PACKAGE), a Linux tarball, and a Windows zip from a MinGW-w64 build.

include(GNUInstallDirs)

option(QBV_DEBIAN_PACKAGE "Install in the layout of a Debian package and make a .deb with CPack" OFF)

set(qbv_doc_sources README.md LICENSE)

if(WIN32)
    # One folder to unzip anywhere: the program, its scripts and the texts, with CR LF line ends
    # so that Notepad of any age shows them as they are.
    install(TARGETS qbv RUNTIME DESTINATION .)
    install(PROGRAMS packaging/standard-xyz.cmd DESTINATION .)
    foreach(text IN LISTS qbv_doc_sources)
        file(READ "${CMAKE_CURRENT_SOURCE_DIR}/${text}" content)
        string(REPLACE "\n" "\r\n" content "${content}")
        get_filename_component(stem "${text}" NAME_WE)
        file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/windows/${stem}.txt" "${content}")
        install(FILES "${CMAKE_CURRENT_BINARY_DIR}/windows/${stem}.txt" DESTINATION .)
    endforeach()
elseif(QBV_DEBIAN_PACKAGE)
    # Debian's layout: the manual page and the changelog compressed with gzip -9n (no name, no
    # time stamp), the licence as the package's copyright file.
    find_program(QBV_GZIP gzip REQUIRED)
    set(packaged "${CMAKE_CURRENT_BINARY_DIR}/debian")
    foreach(pair "docs/qbv.1|qbv.1.gz" "packaging/changelog|changelog.gz")
        string(REPLACE "|" ";" pair "${pair}")
        list(GET pair 0 source)
        list(GET pair 1 compressed)
        add_custom_command(OUTPUT "${packaged}/${compressed}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${packaged}"
            COMMAND ${QBV_GZIP} -9n -c "${CMAKE_CURRENT_SOURCE_DIR}/${source}" > "${packaged}/${compressed}"
            DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${source}"
            VERBATIM)
        list(APPEND qbv_compressed "${packaged}/${compressed}")
    endforeach()
    add_custom_target(qbv_compressed_docs ALL DEPENDS ${qbv_compressed})
    install(TARGETS qbv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES "${packaged}/qbv.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES "${packaged}/changelog.gz" packaging/copyright README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
    install(TARGETS qbv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES docs/qbv.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${qbv_doc_sources} packaging/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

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
an atom count and a title line are added.")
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
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
    # Directories and files as Debian wants them whatever the builder's umask.
    set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
        OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
else()
    set(CPACK_GENERATOR TGZ)
    set(CPACK_PACKAGE_FILE_NAME "qbv-${PROJECT_VERSION}-Linux-${CMAKE_SYSTEM_PROCESSOR}")
endif()

include(CPack)
