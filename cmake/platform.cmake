# The platform's folders, and the one rule that picks a platform's files.
#
# src/platform/*.h is the interface that the rest of the tool calls; each
# folder below it implements that interface for one system. A build takes the
# folders of its system, most specific first, and from each file name the
# first folder that has it: Linux is POSIX with files of its own that take the
# place of POSIX's files of the same name. The plain POSIX build is the POSIX
# folder alone. Tests of platform parts sit in tests/platform/ under the same
# folder names and are picked by the same rule.
if(WIN32)
  set(LOGREPORT_PLATFORM_DIRS windows)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT LOGREPORT_PLAIN_POSIX)
  set(LOGREPORT_PLATFORM_DIRS linux posix)
else()
  set(LOGREPORT_PLATFORM_DIRS posix)
endif()

# Sets `out` to the files matching `pattern` in the platform folders under
# `base`, each name taken from the first folder that has it.
function(logreport_platform_files out base pattern)
  set(names)
  set(files)
  foreach(dir IN LISTS LOGREPORT_PLATFORM_DIRS)
    file(GLOB candidates CONFIGURE_DEPENDS "${base}/${dir}/${pattern}")
    list(SORT candidates)
    foreach(candidate IN LISTS candidates)
      get_filename_component(name "${candidate}" NAME)
      if(NOT name IN_LIST names)
        list(APPEND names "${name}")
        list(APPEND files "${candidate}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()
