#!/usr/bin/env bash
# Drives the bash completion of sondrel as bash would and checks what it
# offers. Usage: sondrel_completion_test.sh COMPLETION_FILE
source "$(dirname "$0")/completion_harness.sh" "$1" _sondrel
touch mission.txt mission.txt.0.sbd "long plan.txt" other.txt

expect "sondrel -" $'--help\n--version\n-V\n-c\n-h\n-n'
expect "sondrel --v" "--version"
expect "sondrel -c mission.txt -" $'--help\n--version\n-V\n-h\n-n'
expect "sondrel -nc -" $'--help\n--version\n-V\n-h'
expect "sondrel mis" $'mission.txt\nmission.txt.0.sbd'
expect "sondrel -n mission.txt " $'long plan.txt\nmission.txt\nmission.txt.0.sbd\nother.txt'
expect "sondrel lo" "long plan.txt"
expect "sondrel mission.txt out " ""
expect "sondrel --help " ""
expect "sondrel -V " ""

finish
