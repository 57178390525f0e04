#!/usr/bin/env bash
# Drives the bash completion of sondrel-lint as bash would and checks what
# it offers. Usage: sondrel_lint_completion_test.sh COMPLETION_FILE
# (with the built sondrel-lint first on PATH, for the mnemonics).
source "$(dirname "$0")/completion_harness.sh" "$1" _sondrel_lint
touch mission.txt notes.txt
mkdir sent

expect "sondrel-lint --p" $'--plan'
expect "sondrel-lint --plan --werror -" $'--commands\n--format\n--help\n--output\n--version\n-V\n-c\n-h\n-o'
expect "sondrel-lint --format " $'json\ntext'
expect "sondrel-lint --format j" $'json'
expect "sondrel-lint mis" $'mission.txt'
expect "sondrel-lint -o " $'mission.txt\nnotes.txt\nsent'
expect "sondrel-lint --commands mi" $'MIC\nMID\nMIS'
# A value after "=": bash splits "--format=j" into "--format", "=" and "j"
# while COMP_WORDBREAKS holds "=", and keeps one word otherwise.
expect "sondrel-lint --format = j" $'json'
expect "sondrel-lint --format =" $'json\ntext'
expect "sondrel-lint --commands = MI" $'MIC\nMID\nMIS'
expect "sondrel-lint --plan --commands = mi" $'MIC\nMID\nMIS'
expect "sondrel-lint --output = mis" $'mission.txt'
expect "sondrel-lint --format=j" $'--format=json'
expect "sondrel-lint --commands=MI" $'--commands=MIC\n--commands=MID\n--commands=MIS'
expect "sondrel-lint --help " ""

finish
