#!/usr/bin/env bash
# Drives the bash completion of sondrel-inspect as bash would and checks
# what it offers. Usage: sondrel_inspect_completion_test.sh COMPLETION_FILE
set -uo pipefail
source "$1" || exit 1

failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch mission.txt mission.txt.0.sbd mission.txt.1.sbd "long plan.0.sbd"
mkdir sent

expect() {
    local line=$1 expected=$2 actual
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _sondrel_inspect
    actual=$(printf '%s\n' "${COMPREPLY[@]}" | sort | sed '/^$/d')
    if [[ $actual != "$expected" ]]; then
        printf 'FAIL: "%s"\n  expected: %s\n  actual:   %s\n' "$line" "${expected//$'\n'/ }" "${actual//$'\n'/ }"
        ((failures++))
    fi
}

expect "sondrel-inspect -" $'--help\n--version\n-V\n-c\n-h'
expect "sondrel-inspect -c mission.txt.0.sbd -" $'--help\n--version\n-V\n-h'
expect "sondrel-inspect mis" $'mission.txt.0.sbd\nmission.txt.1.sbd'
expect "sondrel-inspect mission.txt.0.sbd " $'long plan.0.sbd\nmission.txt.0.sbd\nmission.txt.1.sbd\nsent'
expect "sondrel-inspect --help " ""

((failures == 0)) && echo "all completion cases pass"
exit $((failures != 0))
