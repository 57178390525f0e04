# Fails when groff warns about anything in the manual page PAGE, rendered
# for a UTF-8 terminal and for the ASCII one that man picks in the C
# locale (a minimal system without LANG), or when its title line does not
# carry the program's VERSION. With -DGENERATED=1, also when a text line
# starts with a blank, which roff would set apart on a line of its own (a
# hand-written page does that on purpose in its examples).
# Usage: cmake -DGROFF=<groff> -DPAGE=<page> -DVERSION=<x.y.z> [-DGENERATED=1] -P check_man_page.cmake
foreach(device utf8 ascii)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${GROFF} -man -T${device} -ww -z ${PAGE}
                  RESULT_VARIABLE status ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff -T${device} on ${PAGE} (status ${status}):\n${warnings}")
  endif()
endforeach()

file(STRINGS ${PAGE} title REGEX "^\\.TH ")
if(NOT title MATCHES "\"sondrel ${VERSION}\"")
  message(FATAL_ERROR "the title line of ${PAGE} names another version than ${VERSION}: ${title}")
endif()

if(GENERATED)
  file(STRINGS ${PAGE} indented REGEX "^ ")
  if(indented)
    message(FATAL_ERROR "${PAGE} has text lines that start with a blank:\n${indented}")
  endif()
endif()
