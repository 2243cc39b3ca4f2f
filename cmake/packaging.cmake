# Installing logreport the way a Unix tool is installed, and packaging it.
#
# `cmake --install B --prefix P` puts the tool in P/bin and its manual page in
# P/share/man/man1, by the GNU directory variables, so a distribution can move
# them with the usual CMAKE_INSTALL_* settings. Only the tool and its page are
# installed: the core library, the tests and the helpers are build products.
# The page stays uncompressed there, as a distribution's own packaging expects
# to find it; man reads it either way.
#
# `cpack -G DEB` in the build folder makes a Debian package of the same tool
# with what Debian asks of a package beside it: the page compressed with
# `gzip -9n`, and a machine-readable copyright file and a changelog in
# /usr/share/doc/logreport. dpkg-shlibdeps works out its shared-library
# dependencies. The install rules come in three components: `tool` (in both),
# `man` (the plain page, plain install only) and `deb` (package only, left out
# of a plain install).
include(GNUInstallDirs)

# The manual page, with this version and release date in its header.
set(LOGREPORT_MAN_PAGE ${PROJECT_BINARY_DIR}/man/logreport.1)
configure_file(${PROJECT_SOURCE_DIR}/man/logreport.1.in ${LOGREPORT_MAN_PAGE} @ONLY)

install(TARGETS logreport RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
install(FILES ${LOGREPORT_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT man)

set(LOGREPORT_PACKAGE_MAINTAINER "logreport developers <maintainers@logreport.invalid>"
    CACHE STRING "Maintainer field of the Debian package: Name <address>")

# LOGREPORT_RELEASE_DATE (YYYY-MM-DD) as the changelog writes dates, at noon
# UTC: "Tue, 22 Dec 2026 12:00:00 +0000".
if(NOT LOGREPORT_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "LOGREPORT_RELEASE_DATE is '${LOGREPORT_RELEASE_DATE}', not YYYY-MM-DD")
endif()
math(EXPR release_year "${CMAKE_MATCH_1}")
math(EXPR release_month "${CMAKE_MATCH_2}")
math(EXPR release_day "${CMAKE_MATCH_3}")
if(release_month LESS 1 OR release_month GREATER 12 OR release_day LESS 1 OR release_day GREATER 31)
  message(FATAL_ERROR "LOGREPORT_RELEASE_DATE '${LOGREPORT_RELEASE_DATE}' is no date")
endif()
# The day of the week (0 is Sunday) by Sakamoto's method.
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR month_index "${release_month} - 1")
list(GET month_offsets ${month_index} month_offset)
set(weekday_year ${release_year})
if(release_month LESS 3)
  math(EXPR weekday_year "${weekday_year} - 1")
endif()
math(EXPR weekday_index "(${weekday_year} + ${weekday_year} / 4 - ${weekday_year} / 100 + ${weekday_year} / 400 + ${month_offset} + ${release_day}) % 7")
set(weekdays Sun Mon Tue Wed Thu Fri Sat)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekdays ${weekday_index} release_weekday)
list(GET months ${month_index} release_month_name)
set(LOGREPORT_RELEASE_CHANGELOG_DATE
    "${release_weekday}, ${CMAKE_MATCH_3} ${release_month_name} ${release_year} 12:00:00 +0000")

# The package's documents, made in B/deb: the changelog, the copyright file
# with the copyright line and license text of LICENSE, and the compressed page.
set(deb_dir ${PROJECT_BINARY_DIR}/deb)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${deb_dir}/changelog @ONLY)

file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT license_text MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEARS HOLDERS'")
endif()
set(LOGREPORT_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${license_text}" "Permission is hereby granted" license_start)
if(license_start LESS 0)
  message(FATAL_ERROR "LICENSE does not hold the MIT license's permission notice")
endif()
# A copyright file's license text is indented by one space, with " ." for an
# empty line.
string(SUBSTRING "${license_text}" ${license_start} -1 license_text)
string(STRIP "${license_text}" license_text)
string(REPLACE "\n" "\n " license_text " ${license_text}")
string(REPLACE "\n \n" "\n .\n" LOGREPORT_LICENSE_TEXT "${license_text}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${deb_dir}/copyright @ONLY)

find_program(LOGREPORT_GZIP gzip)
mark_as_advanced(LOGREPORT_GZIP)
if(LOGREPORT_GZIP)
  add_custom_command(
    OUTPUT ${deb_dir}/logreport.1.gz ${deb_dir}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${LOGREPORT_MAN_PAGE} ${deb_dir}/logreport.1
    COMMAND ${LOGREPORT_GZIP} -9nf ${deb_dir}/logreport.1
    COMMAND ${CMAKE_COMMAND} -E copy ${deb_dir}/changelog ${deb_dir}/changelog.copy
    COMMAND ${LOGREPORT_GZIP} -9nf ${deb_dir}/changelog.copy
    COMMAND ${CMAKE_COMMAND} -E rename ${deb_dir}/changelog.copy.gz ${deb_dir}/changelog.gz
    DEPENDS ${LOGREPORT_MAN_PAGE} ${deb_dir}/changelog
    COMMENT "Compressing the manual page and the changelog for the Debian package"
    VERBATIM)
  add_custom_target(deb_documents ALL DEPENDS ${deb_dir}/logreport.1.gz ${deb_dir}/changelog.gz)

  install(FILES ${deb_dir}/logreport.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${deb_dir}/copyright ${deb_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT deb EXCLUDE_FROM_ALL)
  # Stripped as Debian strips programs: the symbols and the compilers' notes.
  if(CMAKE_STRIP)
    install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/logreport\"
                    COMMAND_ERROR_IS_FATAL ANY)"
            COMPONENT deb EXCLUDE_FROM_ALL)
  endif()
else()
  message(STATUS "gzip not found: `cpack -G DEB` cannot make the package")
endif()

# The package holds the tool and the package's own documents, not the plain
# uncompressed page.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};tool;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};deb;/")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME logreport)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "report the clients, systems and browsers of a web access log")
set(CPACK_PACKAGE_CONTACT "${LOGREPORT_PACKAGE_MAINTAINER}")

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
