# Installed layout (cmake --install, make install PREFIX=..., the .deb):
#   bin/                         tarvik, tarvik-index, tarvik-search, tarvik-check, tarvik-serve
#   share/tarvik/demo/           the demo work: daten/ and programm/ with its indexes
#   share/applications, share/metainfo, share/icons/hicolor, share/man/man1   (data/)
#   share/doc/tarvik/            README, the publisher's guide, the licence
foreach(target tarvik tarvik-index tarvik-search tarvik-check tarvik-serve)
  if(TARGET ${target})
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The demo work as the build assembled it, without the program copy in its
# program folder: the installed reader opens it with --program-dir.
install(DIRECTORY ${CMAKE_BINARY_DIR}/demo-work/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvik/demo
        REGEX "/programm/tarvik$" EXCLUDE)

install(FILES README.md doc/publishing.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

set(TARVIK_MAINTAINER "The tarvik developers <tarvik@velmora.de>")
# A native package's changelog, compressed as Debian keeps it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tarvik)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The tarvik developers")
set(CPACK_PACKAGE_CONTACT ${TARVIK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for a German reference work with full-text search")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "tarvik shows a reference work made of HTML pages in an embedded browser, with
its own boolean full-text search over prebuilt index files, a ranked result
window, hit highlighting, history, bookmarks, page-by-page reading, zoom,
printing and form-data files. It comes with the tools tarvik-index (builds a
work's index files), tarvik-search (searches them from the command line) and
tarvik-check (finds a work's faults before it ships) and a small demo work.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open opens PDF and video pages with the desktop's program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)

# The package as Debian's own checker judges it, where lintian is installed;
# a build without the desktop program does not make the package that ships.
find_program(LINTIAN lintian)
if(LINTIAN AND TARVIK_GUI)
  add_test(NAME package_lintian_clean
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DCPACK=${CMAKE_CPACK_COMMAND}
                   -DLINTIAN=${LINTIAN} -P ${CMAKE_CURRENT_LIST_DIR}/lintian_check.cmake)
  set_tests_properties(package_lintian_clean PROPERTIES LABELS tools TIMEOUT 300)
endif()
