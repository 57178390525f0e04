#!/usr/bin/env bash
# Drives the bash completion of sondrel as bash would and checks what it
# offers. Usage: sondrel_completion_test.sh COMPLETION_FILE
set -uo pipefail
source "$1" || exit 1

failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch mission.txt mission.txt.0.sbd "long plan.txt" other.txt

# expect "WORDS ON THE LINE" "EXPECTED, SORTED, ONE PER LINE": completes the
# last word of the line, which may be empty.
expect() {
    local line=$1 expected=$2 actual
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _sondrel
    actual=$(printf '%s\n' "${COMPREPLY[@]}" | sort | sed '/^$/d')
    if [[ $actual != "$expected" ]]; then
        printf 'FAIL: "%s"\n  expected: %s\n  actual:   %s\n' "$line" "${expected//$'\n'/ }" "${actual//$'\n'/ }"
        ((failures++))
    fi
}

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

((failures == 0)) && echo "all completion cases pass"
exit $((failures != 0))
