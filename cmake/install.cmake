# Where `cmake --install` (and `make install`, `make deb`) put the programs,
# the home directory that KOMBA names, and the manual page.
include(GNUInstallDirs)

install(TARGETS shell shell-comspec RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# An installed copy's home: KOMBA=<prefix>/share/shell/komba.
set(SHELL_HOME_DESTINATION ${CMAKE_INSTALL_DATADIR}/shell/komba)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/komba/COMMAND.COM DESTINATION ${SHELL_HOME_DESTINATION})
file(GLOB SHELL_MACROS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/komba/SH_?.BAT)
install(FILES ${SHELL_MACROS} DESTINATION ${SHELL_HOME_DESTINATION})

# Manual pages are installed compressed; shell-comspec shares the page of shell.
set(MANUAL_SOURCE ${CMAKE_SOURCE_DIR}/shell.1)
set(MANUAL_PAGE ${CMAKE_BINARY_DIR}/man/shell.1.gz)
add_custom_command(OUTPUT ${MANUAL_PAGE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                   COMMAND sh -c "gzip -9nc '${MANUAL_SOURCE}' > '${MANUAL_PAGE}'"
                   COMMAND ${CMAKE_COMMAND} -E create_symlink shell.1.gz ${CMAKE_BINARY_DIR}/man/shell-comspec.1.gz
                   DEPENDS ${MANUAL_SOURCE}
                   VERBATIM)
add_custom_target(manual_page ALL DEPENDS ${MANUAL_PAGE})
install(FILES ${MANUAL_PAGE} ${CMAKE_BINARY_DIR}/man/shell-comspec.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package (`make deb`): its library dependencies are computed
# from the programs by dpkg-shlibdeps, so they follow what is linked.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shell)
set(CPACK_PACKAGE_VERSION 1.62)  # the version that the banner shows
set(CPACK_PACKAGE_CONTACT "SHELL maintainers <shell@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS-style interactive command-line front end")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "SHELL shows a prompt, edits one command line at a time (overwrite and\n"
    "insert modes, history recall, Tab completion of file names, mouse copy\n"
    "of screen text, Alt+letter macros) and runs each command through a\n"
    "command interpreter. Set KOMBA=/usr/share/shell/komba to use the one\n"
    "that comes with it.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
