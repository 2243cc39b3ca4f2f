# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE), with
# CPACK_GENERATOR naming the kind it is about to make and the CPACK_LOGREPORT_*
# settings of cmake/packaging.cmake at hand.

# Every time stamp in a package (archive members, tar entries, gzip headers,
# the RPM's build time and file times) is SOURCE_DATE_EPOCH, so two builds of
# the same sources make the same bytes. The caller's value wins; without one
# it is the start (00:00 UTC) of the release day.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_LOGREPORT_SOURCE_DATE_EPOCH}")
endif()

if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_POST_BUILD_SCRIPTS ${CPACK_LOGREPORT_DEB_MEMBER_MODES})
elseif(CPACK_GENERATOR STREQUAL "RPM")
  set(CPACK_INSTALL_CMAKE_PROJECTS ${CPACK_LOGREPORT_RPM_PROJECTS})
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  if(NOT CPACK_LOGREPORT_TARBALL)
    message(FATAL_ERROR "The tarball carries the statically linked tool, which this build does not make, "
                        "as ${CPACK_LOGREPORT_NO_TARBALL_REASON}. The .deb and the RPM carry the tool as built.")
  endif()
  set(CPACK_INSTALL_CMAKE_PROJECTS ${CPACK_LOGREPORT_TARBALL_PROJECTS})
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_LOGREPORT_TARBALL_NAME}")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  if(NOT CPACK_LOGREPORT_ZIP)
    message(FATAL_ERROR "The zip carries the Windows tool: make it in a build for Windows "
                        "(-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake).")
  endif()
  set(CPACK_INSTALL_CMAKE_PROJECTS ${CPACK_LOGREPORT_ZIP_PROJECTS})
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_LOGREPORT_ZIP_NAME}")
  set(CPACK_POST_BUILD_SCRIPTS ${CPACK_LOGREPORT_SORTED_ZIP})
endif()
