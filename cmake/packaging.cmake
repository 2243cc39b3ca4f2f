# Installing logreport the way a Unix tool is installed, and packaging it.
#
# `cmake --install B --prefix P` puts the tool in P/bin and its manual page in
# P/share/man/man1, by the GNU directory variables, so a distribution can move
# them with the usual CMAKE_INSTALL_* settings. Only the tool and its page are
# installed: the core library, the tests and the helpers are build products.
# The page stays uncompressed there, as a distribution's own packaging expects
# to find it; man reads it either way.
#
# `cpack -G DEB` in the build folder makes a Debian package of the tool,
# statically linked wherever it links (B/static/logreport), with what Debian
# asks of a package beside it: the page compressed with `gzip -9n`, and a
# machine-readable copyright file and a changelog in /usr/share/doc/logreport.
# dpkg-shlibdeps works out its shared-library dependencies, none for the
# static tool. `cpack -G RPM` makes an RPM of the same tool, with the page
# compressed, the license in /usr/share/licenses/logreport and a changelog
# made from the Debian one. `cpack -G TGZ` makes
# logreport-VERSION-ARCH-linux.tar.gz, with the statically linked tool, the
# plain page, LICENSE and a README for its reader (packaging/linux/README.in),
# laid out as a prefix: bin/, share/man/man1/, share/doc/logreport/.
#
# The install rules come in components: `tool` and `man` (the plain install:
# the tool as built and the plain page), and `deb`, `rpm` and `tarball` (one
# package each, with its own tool, left out of a plain install).
#
# Every package is the same bytes from any build folder at any time: every
# time stamp in it is SOURCE_DATE_EPOCH, which cmake/cpack_project.cmake sets
# to 00:00 UTC of LOGREPORT_RELEASE_DATE when the caller of cpack has not set it.
include(GNUInstallDirs)

# The manual page, with this version and release date in its header.
set(LOGREPORT_MAN_PAGE ${PROJECT_BINARY_DIR}/man/logreport.1)
configure_file(${PROJECT_SOURCE_DIR}/man/logreport.1.in ${LOGREPORT_MAN_PAGE} @ONLY)

install(TARGETS logreport RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
install(FILES ${LOGREPORT_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT man)

set(LOGREPORT_PACKAGE_MAINTAINER "logreport developers <maintainers@logreport.invalid>"
    CACHE STRING "Maintainer field of the Debian package: Name <address>")

# The release, LOGREPORT_RELEASE_DATE (YYYY-MM-DD) at LOGREPORT_RELEASE_TIME
# (HH:MM:SS, UTC), in seconds since 1970. The days are counted from 1 March of
# year 0, as in the days-from-civil algorithm, less the days from there to
# 1970-01-01.
if(NOT LOGREPORT_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "LOGREPORT_RELEASE_DATE is '${LOGREPORT_RELEASE_DATE}', not YYYY-MM-DD")
endif()
math(EXPR release_year "${CMAKE_MATCH_1}")
math(EXPR release_month "${CMAKE_MATCH_2}")
math(EXPR release_day "${CMAKE_MATCH_3}")
if(NOT LOGREPORT_RELEASE_TIME MATCHES "^([0-9][0-9]):([0-9][0-9]):([0-9][0-9])$")
  message(FATAL_ERROR "LOGREPORT_RELEASE_TIME is '${LOGREPORT_RELEASE_TIME}', not HH:MM:SS")
endif()
math(EXPR release_seconds "${CMAKE_MATCH_1} * 3600 + ${CMAKE_MATCH_2} * 60 + ${CMAKE_MATCH_3}")
set(civil_year ${release_year})
if(release_month LESS 3)
  math(EXPR civil_year "${civil_year} - 1")
  math(EXPR civil_month "${release_month} + 9")
else()
  math(EXPR civil_month "${release_month} - 3")
endif()
math(EXPR release_days
  "${civil_year} * 365 + ${civil_year} / 4 - ${civil_year} / 100 + ${civil_year} / 400
   + (153 * ${civil_month} + 2) / 5 + ${release_day} - 1 - 719468")
# The packages' time stamp: the start of the release day, 00:00 UTC (not the
# changelog's time of day, which may lie ahead for much of that day, so that
# tar would warn of times in the future).
math(EXPR LOGREPORT_SOURCE_DATE_EPOCH "${release_days} * 86400")
math(EXPR release_epoch "${LOGREPORT_SOURCE_DATE_EPOCH} + ${release_seconds}")

# The changelog's date of the release, "Tue, 22 Dec 2026 18:00:00 +0000".
# string(TIMESTAMP) formats SOURCE_DATE_EPOCH in place of the current time when
# it is set, so it is set to the release for these two calls and the caller's
# value put back after. Read back in full, the release must be the date and
# time it was made from: that checks the sum above, and fails a day or a time
# that does not exist (2026-02-30, 24:00:00), which would come out as another.
set(caller_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${release_epoch})
string(TIMESTAMP release_as_date "%Y-%m-%d %H:%M:%S" UTC)
string(TIMESTAMP LOGREPORT_RELEASE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
# A caller without one gets none back, not an empty one, which clang 16
# (Zig's) refuses in the compiler checks that follow.
if(caller_epoch STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${caller_epoch}")
endif()
if(NOT release_as_date STREQUAL "${LOGREPORT_RELEASE_DATE} ${LOGREPORT_RELEASE_TIME}")
  message(FATAL_ERROR "The release, ${LOGREPORT_RELEASE_DATE} ${LOGREPORT_RELEASE_TIME} UTC, came out as "
                      "${release_epoch} seconds since 1970, which is ${release_as_date} UTC: "
                      "LOGREPORT_RELEASE_DATE or LOGREPORT_RELEASE_TIME is no date or time")
endif()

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

  # The RPM: the same compressed page, and the license where RPM-based
  # systems keep licenses (marked %license below).
  install(FILES ${deb_dir}/logreport.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT rpm EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/licenses/logreport COMPONENT rpm EXCLUDE_FROM_ALL)
else()
  message(STATUS "gzip not found: `cpack -G DEB` and `cpack -G RPM` cannot make their packages")
endif()

# The tool of the .deb and the RPM: the statically linked one wherever it
# links, as in the tarball, so that neither package depends on the versions of
# the C and C++ libraries of the machine that built it and one file installs
# on every release of every distribution of the processor. Elsewhere they
# carry the tool as built, with the builder's libraries as dependencies.
if(TARGET logreport_static)
  set(packaged_tool_target logreport_static)
  message(STATUS "The .deb and the RPM carry: the statically linked tool")
else()
  set(packaged_tool_target logreport)
  message(STATUS "The .deb and the RPM carry: the dynamically linked tool, which depends on this "
                 "machine's C and C++ libraries, as ${LOGREPORT_NO_STATIC_TOOL_REASON}")
endif()
foreach(component deb rpm)
  install(TARGETS ${packaged_tool_target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
# lintian takes a static program for a mistake: its override says why not,
# and goes with the static tool alone.
if(TARGET logreport_static)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME logreport
          COMPONENT deb EXCLUDE_FROM_ALL)
endif()

# The tarball: the static tool and the plain page, with LICENSE and a README
# for whoever unpacks it, with this version and processor.
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/README.in ${PROJECT_BINARY_DIR}/tarball/README @ONLY)
if(TARGET logreport_static)
  install(TARGETS logreport_static RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT tarball EXCLUDE_FROM_ALL)
  install(FILES ${LOGREPORT_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT tarball EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/tarball/README
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/logreport COMPONENT tarball EXCLUDE_FROM_ALL)
endif()

# The zip for Windows: the tool, LICENSE, a README.txt written for Windows
# users (packaging/windows/README.txt.in, with this version), a batch file
# that reports every log of a folder (report-logs.cmd) and a manual
# for Windows users rendered as text, MANUAL.txt, side by side in its one folder,
# logreport-VERSION-ARCH-windows/, as a Windows program is unpacked and run
# from where it lies. Windows has no man, so the manual goes as text, made in
# B/zip by groff (packaging/windows/render_manual.cmake); every text has
# CRLF line ends. Without groff the build makes the rest, and `cpack` fails
# saying why instead of making a zip without its manual.
set(LOGREPORT_ZIP_FOLDER "logreport-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}-windows")
if(WIN32)
  # The program's resources (packaging/windows/logreport.rc.in): its manifest
  # and its version resource, with this version and LICENSE's copyright.
  set(LOGREPORT_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/logreport.manifest)
  set(LOGREPORT_FILE_DESCRIPTION "logreport: report the clients, systems and browsers of a web access log")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/logreport.rc.in
                 ${PROJECT_BINARY_DIR}/windows/logreport.rc @ONLY)
  set(zip_dir ${PROJECT_BINARY_DIR}/zip)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in ${zip_dir}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS logreport RUNTIME DESTINATION . COMPONENT zip EXCLUDE_FROM_ALL)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/report-logs.cmd ${zip_dir}/report-logs.cmd
                 @ONLY NEWLINE_STYLE CRLF)
  # LICENSE with CRLF line ends like the other texts, written only when it
  # changes.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE zip_license)
  string(REPLACE "\r\n" "\n" zip_license "${zip_license}")
  string(REPLACE "\n" "\r\n" zip_license "${zip_license}")
  file(WRITE ${zip_dir}/LICENSE.new "${zip_license}")
  configure_file(${zip_dir}/LICENSE.new ${zip_dir}/LICENSE COPYONLY)
  install(FILES ${zip_dir}/LICENSE ${zip_dir}/README.txt ${zip_dir}/report-logs.cmd
          DESTINATION . COMPONENT zip EXCLUDE_FROM_ALL)
  # The Windows manual (packaging/windows/MANUAL.in), with each @SECTION
  # NAME@ and @SUBSECTION NAME@ replaced by that part of the manual page:
  # from its .SH or .SS line to the next line of the same level or above.
  file(READ ${LOGREPORT_MAN_PAGE} man_page)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/MANUAL.in ${zip_dir}/MANUAL.in @ONLY)
  file(READ ${zip_dir}/MANUAL.in windows_manual)
  string(REGEX MATCHALL "@(SECTION|SUBSECTION) [^@\n]+@" manual_parts "${windows_manual}")
  foreach(part IN LISTS manual_parts)
    string(REGEX REPLACE "^@(SECTION|SUBSECTION) (.+)@$" "\\1;\\2" level_and_title "${part}")
    list(GET level_and_title 0 level)
    list(GET level_and_title 1 title)
    if(level STREQUAL "SECTION")
      set(header ".SH ${title}\n")
    else()
      set(header ".SS ${title}\n")
    endif()
    string(FIND "${man_page}" "\n${header}" part_start)
    if(part_start LESS 0)
      message(FATAL_ERROR "packaging/windows/MANUAL.in takes '${header}' from the manual page, which has none")
    endif()
    math(EXPR part_start "${part_start} + 1")
    string(SUBSTRING "${man_page}" ${part_start} -1 part_text)
    string(LENGTH "${header}" header_length)
    string(SUBSTRING "${part_text}" ${header_length} -1 rest)
    string(FIND "${rest}" "\n.SH " part_end)
    if(level STREQUAL "SUBSECTION")
      string(FIND "${rest}" "\n.SS " subsection_end)
      if(subsection_end GREATER_EQUAL 0 AND (part_end LESS 0 OR subsection_end LESS part_end))
        set(part_end ${subsection_end})
      endif()
    endif()
    if(part_end GREATER_EQUAL 0)
      string(SUBSTRING "${rest}" 0 ${part_end} rest)
    endif()
    # Less what the page marks as for Unix alone (a recipe with its shell and
    # its files), from a `.\" unix only` line to `.\" end of unix only`.
    while(TRUE)
      string(FIND "${rest}" "\n.\\\" unix only" unix_start)
      if(unix_start LESS 0)
        break()
      endif()
      string(SUBSTRING "${rest}" ${unix_start} -1 unix_part)
      string(FIND "${unix_part}" "\n.\\\" end of unix only\n" unix_end)
      if(unix_end LESS 0)
        message(FATAL_ERROR "the manual page's '.\\\" unix only' in ${title} has no end")
      endif()
      math(EXPR unix_end "${unix_end} + 21")
      string(SUBSTRING "${unix_part}" ${unix_end} -1 after_unix)
      string(SUBSTRING "${rest}" 0 ${unix_start} before_unix)
      set(rest "${before_unix}${after_unix}")
    endwhile()
    string(REPLACE "${part}" "${header}${rest}" windows_manual "${windows_manual}")
  endforeach()
  # Written only when it changes, so that the text is rendered again only then.
  file(WRITE ${zip_dir}/MANUAL.roff.new "${windows_manual}")
  configure_file(${zip_dir}/MANUAL.roff.new ${zip_dir}/MANUAL.roff COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/MANUAL.in)
  find_program(LOGREPORT_GROFF groff)
  mark_as_advanced(LOGREPORT_GROFF)
  if(LOGREPORT_GROFF)
    set(render_manual ${PROJECT_SOURCE_DIR}/packaging/windows/render_manual.cmake)
    add_custom_command(
      OUTPUT ${zip_dir}/MANUAL.txt
      COMMAND ${CMAKE_COMMAND} -DGROFF=${LOGREPORT_GROFF} -DPAGE=${zip_dir}/MANUAL.roff
              "-DTITLE=logreport ${PROJECT_VERSION} for 64-bit Windows: the manual"
              -DOUT=${zip_dir}/MANUAL.txt -P ${render_manual}
      DEPENDS ${zip_dir}/MANUAL.roff ${render_manual}
      COMMENT "Rendering the manual page as text for the zip"
      VERBATIM)
    add_custom_target(zip_documents ALL DEPENDS ${zip_dir}/MANUAL.txt)
    install(FILES ${zip_dir}/MANUAL.txt DESTINATION . COMPONENT zip EXCLUDE_FROM_ALL)
  else()
    message(STATUS "groff not found: `cpack` cannot render the manual page for the zip")
    install(CODE "message(FATAL_ERROR \"The zip carries the manual page as text, which groff renders: \"
                                      \"install groff (Debian: groff-base) and configure again.\")"
            COMPONENT zip EXCLUDE_FROM_ALL)
  endif()
endif()

# The folders of the packages, each with those above it up to the prefix.
# cpack makes them with its caller's umask, and files carry their install
# rules' modes: the folders are made rwxr-xr-x below, so that a package does
# not depend on the umask of whoever built it.
set(package_dirs "")
foreach(dir ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR}
            ${CMAKE_INSTALL_DATAROOTDIR}/licenses/logreport ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides)
  if(NOT IS_ABSOLUTE "${dir}")
    while(NOT dir STREQUAL "")
      list(APPEND package_dirs "${dir}")
      get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
  endif()
endforeach()
list(REMOVE_DUPLICATES package_dirs)

# How a folder of a package gets its mode: file(CHMOD) from CMake 3.19 on,
# chmod before.
if(CMAKE_VERSION VERSION_LESS 3.19)
  set(chmod_folder "execute_process(COMMAND chmod 755 \"\${path}\" RESULT_VARIABLE chmod_status)
                    if(NOT chmod_status EQUAL 0)
                      message(FATAL_ERROR \"chmod 755 \${path} failed: \${chmod_status}\")
                    endif()")
else()
  set(chmod_folder "file(CHMOD \"\${path}\" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)")
endif()

# Every package's tool is stripped as Debian strips programs: the symbols and
# the compilers' notes.
foreach(component deb rpm tarball zip)
  if(component STREQUAL "zip")
    set(packaged_tool logreport.exe)
  else()
    set(packaged_tool ${CMAKE_INSTALL_BINDIR}/logreport)
  endif()
  if(CMAKE_STRIP)
    install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${packaged_tool}\"
                    RESULT_VARIABLE strip_status)
                  if(NOT strip_status EQUAL 0)
                    message(FATAL_ERROR \"${CMAKE_STRIP} failed on ${packaged_tool}: \${strip_status}\")
                  endif()"
            COMPONENT ${component} EXCLUDE_FROM_ALL)
  endif()
  install(CODE "foreach(dir \"\" ${package_dirs})
                  set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${dir}\")
                  if(IS_DIRECTORY \"\${path}\")
                    ${chmod_folder}
                  endif()
                endforeach()"
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

# The package holds the tool and the package's own documents, not the plain
# uncompressed page.
# cmake/cpack_project.cmake picks the components of the RPM and the tarball
# from the CPACK_LOGREPORT_* lists, which CPackConfig.cmake carries to it.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};deb;/")
set(CPACK_LOGREPORT_RPM_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};rpm;/")
set(CPACK_LOGREPORT_TARBALL_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};tarball;/")
set(CPACK_LOGREPORT_ZIP_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};zip;/")
set(CPACK_LOGREPORT_TARBALL ${LOGREPORT_STATIC_TOOL})
set(CPACK_LOGREPORT_NO_TARBALL_REASON "${LOGREPORT_NO_STATIC_TOOL_REASON}")
set(CPACK_LOGREPORT_SOURCE_DATE_EPOCH ${LOGREPORT_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_project.cmake)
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
# A cross build packages for the processor of its toolchain, not for the
# machine that runs cpack, which is what cpack names by default: Debian's name
# of that processor for the .deb (aarch64-linux-gnu.cmake: arm64), uname's for
# the RPM (aarch64), as the tarball is named.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(deb_architectures "x86_64=amd64;aarch64=arm64;i686=i386;s390x=s390x")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "")
  foreach(pair IN LISTS deb_architectures)
    if(pair MATCHES "^${CMAKE_SYSTEM_PROCESSOR}=(.+)$")
      set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE STREQUAL "")
    message(FATAL_ERROR "No Debian architecture is known here for the processor ${CMAKE_SYSTEM_PROCESSOR}: "
                        "add it to deb_architectures in cmake/packaging.cmake")
  endif()
  set(CPACK_RPM_PACKAGE_ARCHITECTURE "${CMAKE_SYSTEM_PROCESSOR}")
endif()
# CPack puts the summary in front as the first line and indents the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"logreport reads a web server's access log in the combined format and
prints, for every request line that fits the format, a numbered block
with the client address, the operating-system family, the browser family
and the status code. Lines that do not fit are skipped in silence.")


# The RPM. rpmbuild finds its shared-library dependencies; its changelog is
# the Debian one, each entry as RPM writes them.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_SUMMARY
    "Report the clients, systems and browsers of a web access log")
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/Text")
set(CPACK_RPM_PACKAGE_VENDOR "logreport developers")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_USER_FILELIST "%license %{_datadir}/licenses/logreport/LICENSE")
# The system's own folders belong to the system's packages.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/man /usr/share/man/man1 /usr/share/licenses)
# rpmbuild writes its build time and host into the package, and keeps each
# file's time where it is older than SOURCE_DATE_EPOCH (the clamp lowers only
# later times): here the build time is SOURCE_DATE_EPOCH, the host is fixed,
# and once rpmbuild has stripped and compressed what it does, every file and
# folder of the package takes that time too. No /usr/lib/.build-id links: the
# package holds the tool and its documents only.
set(CPACK_RPM_SPEC_MORE_DEFINE
"%define packager ${LOGREPORT_PACKAGE_MAINTAINER}
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_epoch 1
%define _build_id_links none
%global __os_install_post %{__os_install_post} find $RPM_BUILD_ROOT -exec touch -h -d @$SOURCE_DATE_EPOCH {} +")

# The lines of the Debian changelog as a list, with each semicolon held as
# the unit separator meanwhile.
file(READ ${deb_dir}/changelog deb_changelog)
string(ASCII 31 semicolon)
string(REPLACE ";" "${semicolon}" deb_changelog "${deb_changelog}")
string(REPLACE "\n" ";" deb_changelog "${deb_changelog}")
set(rpm_changelog "")
foreach(line IN LISTS deb_changelog)
  if(line MATCHES "^logreport \\(([^)]+)\\)")
    set(entry_version "${CMAKE_MATCH_1}")
    set(entry_items "")
  elseif(line MATCHES "^  \\* (.+)$")
    string(APPEND entry_items "- ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^    (.+)$")
    string(APPEND entry_items "  ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^ -- (.+)  ([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    string(APPEND rpm_changelog
      "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5} ${CMAKE_MATCH_1}"
      " - ${entry_version}-${CPACK_RPM_PACKAGE_RELEASE}\n${entry_items}\n")
  endif()
endforeach()
if(NOT rpm_changelog MATCHES "^\\* [^\n]* - ${PROJECT_VERSION}-")
  message(FATAL_ERROR "cmake/debian/changelog.in does not open with an entry for ${PROJECT_VERSION}")
endif()
string(REPLACE "${semicolon}" ";" rpm_changelog "${rpm_changelog}")
file(WRITE ${PROJECT_BINARY_DIR}/rpm/changelog "${rpm_changelog}")
set(CPACK_RPM_CHANGELOG_FILE ${PROJECT_BINARY_DIR}/rpm/changelog)

# The tarball is named by the machine as `uname -m` names it: x86_64, aarch64.
set(CPACK_LOGREPORT_TARBALL_NAME "logreport-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}-linux")
# The zip, by the processor the toolchain names (x86_64); `cpack` alone
# makes it in a Windows build.
set(CPACK_LOGREPORT_ZIP ${WIN32})
set(CPACK_LOGREPORT_ZIP_NAME "${LOGREPORT_ZIP_FOLDER}")
set(CPACK_LOGREPORT_SORTED_ZIP ${PROJECT_SOURCE_DIR}/cmake/sorted_zip.cmake)
# The .deb's members get the same mode whatever the umask of cpack.
set(CPACK_LOGREPORT_DEB_MEMBER_MODES ${PROJECT_SOURCE_DIR}/cmake/deb_member_modes.cmake)
# Those two scripts run after cpack from CMake 3.19 on; a release's packages
# are made with 3.25 (RELEASING.md).
if(CMAKE_VERSION VERSION_LESS 3.19)
  message(STATUS "CMake ${CMAKE_VERSION}'s cpack runs no script once it has made a package (3.19 does): "
                 "the .deb's members take the modes of the umask, the zip's entries the folder's order")
endif()
if(WIN32)
  set(CPACK_GENERATOR ZIP)
endif()

include(CPack)
