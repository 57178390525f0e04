# Fails when groff warns about anything in the manual page PAGE, or when
# its title line does not carry the program's VERSION.
# Usage: cmake -DGROFF=<groff> -DPAGE=<page> -DVERSION=<x.y.z> -P check_man_page.cmake
execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${PAGE}
                RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff on ${PAGE} (status ${status}):\n${warnings}")
endif()

file(STRINGS ${PAGE} title REGEX "^\\.TH ")
if(NOT title MATCHES "\"sondrel ${VERSION}\"")
  message(FATAL_ERROR "the title line of ${PAGE} names another version than ${VERSION}: ${title}")
endif()
