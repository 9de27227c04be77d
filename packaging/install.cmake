# What `cmake --install` puts where, and the Debian package built from it
# (`cpack -G DEB` in the build folder).
# Installed without debug information (a third of the size); the build tree
# keeps it for debugging.
option(KR_INSTALL_STRIPPED "Strip the executables when installing" ON)
if(KR_INSTALL_STRIPPED)
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
endif()
install(TARGETS kr5100sk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET kr5100-sim)
  install(TARGETS kr5100-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kr5100sk.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kr5100sk.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The tool's data folder: the FLASH page looks for "bootkb6100.bin" here.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/data-folder.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/kr5100sk
        RENAME README)

set(CPACK_PACKAGE_NAME kr5100sk)
set(CPACK_PACKAGE_VERSION 1.1.0)
set(CPACK_PACKAGE_VENDOR "Vazoza")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Service tool for the KR5100 fiscal module")
set(CPACK_PACKAGE_CONTACT "KR5100SK maintainers <kr5100sk@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
