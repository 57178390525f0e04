# The lint engine's own sources, relative to lint/. Besides these the engine
# needs, from the other folders: base/unicode.cpp, src/verdict.cpp (through
# src/command_check.hpp's users), base/styling.cpp (styled() for the text
# form), vartle/interpreter_output.cpp, vartle/process_command.cpp,
# vartle/dependencies/cli.c, cmdtable.c and commands.c, and
# trevane/batching.cpp, vec_to_xmsg.cpp and sbd_message.cpp; headers from
# base/, src/, vartle/, vartle/dependencies/ and trevane/.
set(SONDREL_LINT_ENGINE_SOURCES
  batch_plan.cpp
  catalogue.cpp
  characters.cpp
  columns.cpp
  diagnostic.cpp
  excerpt.cpp
  finding.cpp
  json_output.cpp
  lint.cpp
  piece_check.cpp
  suggestions.cpp
  text_output.cpp
  whole_report.cpp
  wide_encoding.cpp)
list(TRANSFORM SONDREL_LINT_ENGINE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
