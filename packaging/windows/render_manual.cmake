# Renders a manual as plain text for the Windows zip, which has no man:
# cmake -DGROFF=PROGRAM -DPAGE=MANUAL.roff -DOUT=MANUAL.txt [-DTITLE=TEXT] -P render_manual.cmake
#
# With TITLE, the text opens with that line in place of the page's header
# and footer, whose "NAME(1)" is a Unix manual's section.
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
if(DEFINED TITLE)
  string(FIND "${text}" "\n" header_end)
  math(EXPR header_end "${header_end} + 1")
  string(SUBSTRING "${text}" ${header_end} -1 text)
  string(STRIP "${text}" text)
  string(FIND "${text}" "\n" footer_start REVERSE)
  string(SUBSTRING "${text}" 0 ${footer_start} text)
  string(STRIP "${text}" text)
  set(text "${TITLE}\n\n${text}\n")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
