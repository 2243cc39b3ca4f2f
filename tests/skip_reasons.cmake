# cmake -DFOLDER=DIR -DMODE=clear|print -P skip_reasons.cmake: the suite's
# pre-test command (clear) and post-test command (print), which
# CTestCustom.cmake names. print lists each test skipped in the run with the
# reason that its program noted in FOLDER (skip_reasons.cpp), so that the
# reason shows in ctest's plain output.
if(MODE STREQUAL "clear")
  file(REMOVE_RECURSE "${FOLDER}")
elseif(MODE STREQUAL "print")
  file(GLOB notes "${FOLDER}/*.txt")
  if(notes)
    list(SORT notes)
    set(text "Skipped tests, and why:\n")
    foreach(note IN LISTS notes)
      file(READ "${note}" reason)
      string(APPEND text "  ${reason}")
    endforeach()
    # To standard output, with ctest's own summary.
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${text}")
  endif()
else()
  message(FATAL_ERROR "skip_reasons.cmake: MODE is clear or print, not '${MODE}'")
endif()
