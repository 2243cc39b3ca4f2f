# Run by cpack once it has made the .deb (CPACK_POST_BUILD_SCRIPTS, set for
# the DEB generator in cmake/cpack_project.cmake): gives the three members of
# its ar archive (debian-binary, control.tar.gz, data.tar.gz) the mode 644,
# as dpkg-deb writes them. CPack writes each member's mode as the file it
# packed had it, which the umask of whoever ran cpack decides, so two builds
# under two umasks would differ in those bytes alone. Each member's header
# is 60 bytes of text, its mode the 8 from the 41st, in octal, padded with
# spaces; the members follow the 8 bytes "!<arch>\n", each padded to an even
# length. The mode is written in place with dd.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" package_size)
  file(READ "${package}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is no ar archive")
  endif()
  set(mode_file "${package}.mode")
  file(WRITE "${mode_file}" "100644  ")
  set(at 8)
  while(at LESS package_size)
    file(READ "${package}" header OFFSET ${at} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no member's header at byte ${at}")
    endif()
    string(SUBSTRING "${header}" 40 8 mode)
    if(NOT mode STREQUAL "100644  ")
      math(EXPR mode_at "${at} + 40")
      execute_process(
        COMMAND dd "of=${package}" bs=1 seek=${mode_at} count=8 conv=notrunc status=none
        INPUT_FILE "${mode_file}"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    math(EXPR at "${at} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
  file(REMOVE "${mode_file}")
endforeach()
