#!/usr/bin/env bash
# Drives the bash completion of sondrel-inspect as bash would and checks
# what it offers. Usage: sondrel_inspect_completion_test.sh COMPLETION_FILE
source "$(dirname "$0")/completion_harness.sh" "$1" _sondrel_inspect
touch mission.txt mission.txt.0.sbd mission.txt.1.sbd "long plan.0.sbd" mission.txt.0.490154203237518.eml mission.eml.txt
mkdir sent

expect "sondrel-inspect -" $'--help\n--version\n-V\n-c\n-h'
expect "sondrel-inspect -c mission.txt.0.sbd -" $'--help\n--version\n-V\n-h'
expect "sondrel-inspect mis" $'mission.txt.0.490154203237518.eml\nmission.txt.0.sbd\nmission.txt.1.sbd'
expect "sondrel-inspect mission.txt.0.sbd " $'long plan.0.sbd\nmission.txt.0.490154203237518.eml\nmission.txt.0.sbd\nmission.txt.1.sbd\nsent'
expect "sondrel-inspect --help " ""

finish
