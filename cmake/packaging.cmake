# Installing logreport the way a Unix tool is installed, and packaging it.
#
# `cmake --install B --prefix P` puts the tool in P/bin and its manual page in
# P/share/man/man1, by the GNU directory variables, so a distribution can move
# them with the usual CMAKE_INSTALL_* settings. Only the tool and its page are
# installed: the core library, the tests and the helpers are build products.
# `cpack -G DEB` in the build folder turns the same install into a Debian
# package whose shared-library dependencies dpkg-shlibdeps works out.
include(GNUInstallDirs)

install(TARGETS logreport RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/logreport.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(LOGREPORT_PACKAGE_MAINTAINER "logreport developers <maintainers@logreport.invalid>"
    CACHE STRING "Maintainer field of the Debian package: Name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME logreport)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "report the clients, systems and browsers of a web access log")
set(CPACK_PACKAGE_CONTACT "${LOGREPORT_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LOGREPORT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack puts the summary in front as the first line and indents the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"logreport reads a web server's access log in the combined format and
prints, for every request line that fits the format, a numbered block
with the client address, the operating-system family, the browser family
and the status code. Lines that do not fit are skipped in silence.")

include(CPack)
