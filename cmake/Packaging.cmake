# Installation under the prefix and the Debian package (cpack -G DEB).
include(GNUInstallDirs)

set(tesk_package_name dravin-quib-tesk)

# The windowed program goes in under the lower-case name that the desktop entry starts.
install(PROGRAMS $<TARGET_FILE:DravinQuibTesk> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${tesk_package_name})
# Only targets are stripped on their own (cmake --install --strip, and the package).
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${tesk_package_name}\")
endif()")
install(TARGETS tesk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/${tesk_package_name}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The mapping files' type, the software centres' entry and the shell completion of the companion.
# Debian's triggers of shared-mime-info and desktop-file-utils update the type and desktop databases.
install(FILES packaging/${tesk_package_name}-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${tesk_package_name}.xml)
install(FILES packaging/com.vorlaaudio.DravinQuibTesk.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/tesk.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME tesk)
install(FILES resources/icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME ${tesk_package_name}.png)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${tesk_package_name})

# Manual pages and the changelog go in compressed, as Debian keeps them (gzip -n: no name or time
# stamp inside, so the package builds the same twice).
set(tesk_compressed)
foreach(source packaging/${tesk_package_name}.1 packaging/tesk.1 packaging/changelog)
    get_filename_component(name ${source} NAME)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/packaging/${name}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
        COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${compressed}
        DEPENDS ${source} VERBATIM)
    list(APPEND tesk_compressed ${compressed})
endforeach()
add_custom_target(tesk_package_docs ALL DEPENDS ${tesk_compressed})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${tesk_package_name}.1.gz
              ${CMAKE_CURRENT_BINARY_DIR}/packaging/tesk.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${tesk_package_name})

set(CPACK_PACKAGE_NAME ${tesk_package_name})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Dravin Quib Tesk developers")
set(CPACK_PACKAGE_CONTACT "Dravin Quib Tesk developers <tesk@maintainers.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mapping editor and firmware upgrader for Dravin Quib MIDI controllers")
# Lines of the extended description stay within 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Dravin Quib Tesk edits the mappings of the Dravin Quib family of small USB\n\
MIDI keyboard controllers, sends them to the device and upgrades the firmware\n\
of the maker's controllers. The package holds the windowed program and its\n\
command-line companion, tesk.")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_CURRENT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${tesk_package_name})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Linked libraries come from dpkg-shlibdeps; libX11 and the X11 extension libraries, which JUCE
# opens at run time, are named here, and libcurl's version: dpkg-shlibdeps allows any libcurl4, but
# the downloads use options (CURLOPT_PROTOCOLS_STR) that came with 7.85.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcurl4 (>= 7.85.0), libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")

include(CPack)
