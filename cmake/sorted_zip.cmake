# Run by cpack once it has made the zip (CPACK_POST_BUILD_SCRIPTS, set for
# the ZIP generator in cmake/cpack_project.cmake): makes it again from the
# same staged files, the same way (`cmake -E tar`, the same libarchive), but
# with its entries in sorted order. CPack adds them in the order the file
# system lists its folder, which differs from one file system to another,
# and writes each entry's MS-DOS time in the local time of whoever runs it;
# here the time zone is UTC, and every time stamp SOURCE_DATE_EPOCH, which
# cmake/cpack_project.cmake has set. The modes are those of the install
# rules. The owner that libarchive records is the user who runs cpack (0 for
# root, as in CI): CMake 3.25 has no way to set it.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.zip$")
    continue()
  endif()
  file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${CPACK_TOPLEVEL_DIRECTORY}"
       "${CPACK_TEMPORARY_DIRECTORY}/*")
  list(SORT entries)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC "SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH}"
            ${CMAKE_COMMAND} -E tar cf "${package}.sorted" --format=zip -- ${entries}
    WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}"
    COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME "${package}.sorted" "${package}")
endforeach()
