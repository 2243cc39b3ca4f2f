# Renders the manual page as plain text for the Windows zip, which has no man:
# cmake -DGROFF=PROGRAM -DPAGE=logreport.1 -DOUT=MANUAL.txt -P render_manual.cmake
#
# ASCII alone, so that it reads the same in any editor and with cmd's type
# and more, whatever the code page: no bold or underline, no hyphenation
# (a word found by searching is never cut in two), 78 columns, and CRLF line
# ends, which every editor of Windows takes. The same page gives the same
# bytes, so the zip stays reproducible. A warning of groff fails the build.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
          ${GROFF} -man -Tascii -rLL=78n -rHY=0 -P-cbou -ww ${PAGE}
  OUTPUT_VARIABLE text
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "groff failed to render ${PAGE} (status ${status}):\n${errors}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
