# Fails unless the generated sondrel-commands(7) PAGE holds these entries
# whole: one of each kind of row (no value; one value, decimal and
# hexadecimal with its decimal bounds; two values; bounds not checked;
# deprecated and listed by ?? only), and TE, whose help starts with blanks,
# on its mnemonic's line.
# Usage: cmake -DPAGE=<page> -P check_commands_page.cmake
file(READ ${PAGE} page)
macro(expect_entry entry)
  string(FIND "${page}" "${entry}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} lacks the entry:\n${entry}")
  endif()
endmacro()
expect_entry([=[
.B ACC
Accelerometer data
.br
No value.
]=])
expect_entry([=[
.B SAP
Surface \- air_assist_max_timeout (0\-36000sec)
.br
One value, decimal: 0 to 36000.
.br
Deprecated: the float takes it but reports it so. Listed by ?? only.
]=])
expect_entry([=[
.B PNB
Minimum battery voltage (/100 V): value(0\-10000)
.br
One value, hexadecimal: 0 to 2710 (0 to 10000).
]=])
expect_entry([=[
.B MIS
Mission: state(0\-halt,\:1\-s,\:2\-d,\:3\-p,\:4\-a,\:go\-10) d(0\-2100)
.br
Two values, decimal: first 0 to 12, second 0 to 2100.
]=])
expect_entry([=[
.B SSN
System serial number get/set
.br
One value, decimal; its bounds are not checked.
]=])
expect_entry([=[
.B EEP
EEPROM write: addr val
.br
Two values, hexadecimal; its bounds are not checked.
]=])
expect_entry([=[
.B TE
\- TEST COMMAND
.br
]=])
