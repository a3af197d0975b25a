# `cmake --install`: the programs in bin/, the picture decoders the command line loads in
# lib/starlume/, the shipped resources (read only at run time) in share/starlume/, the manual in
# share/doc/starlume/, and the desktop file, icons and MIME types where desktops look for them.
# The program finds share/starlume/ relative to its own executable, so any prefix works.
# `cpack -G DEB` (in the build folder) makes the Debian package.
include(GNUInstallDirs)

install(TARGETS starlume starlume-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS starlume-picture-decoders LIBRARY DESTINATION lib/starlume)

# The user's curves live in the user's data folder; the shipped folder keeps no placeholder.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/starlume
        PATTERN ".keep" EXCLUDE PATTERN ".gitattributes" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/docs/Starlume.pdf ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/starlume)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/starlume.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/starlume.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/starlume-48.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME starlume.png)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/starlume-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME starlume.xml)

set(CPACK_PACKAGE_NAME starlume)
set(CPACK_PACKAGE_VENDOR "Starlume developers")
set(CPACK_PACKAGE_CONTACT "Starlume developers <starlume@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Amateur astronomical spectroscopy from FITS, SER and pictures")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Depends from the shared libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
