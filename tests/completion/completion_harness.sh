# Shared by the completion tests: sources the completion file, works in a
# scratch folder, and checks what a completion function offers.
# Usage, from a test: source completion_harness.sh COMPLETION_FILE FUNCTION
set -uo pipefail
source "$1" || exit 1
completion_function=$2

failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1

# expect "WORDS ON THE LINE" "EXPECTED, SORTED, ONE PER LINE": completes the
# last word of the line, which may be empty.
expect() {
    local line=$1 expected=$2 actual
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$completion_function"
    actual=$(printf '%s\n' "${COMPREPLY[@]}" | sort | sed '/^$/d')
    if [[ $actual != "$expected" ]]; then
        printf 'FAIL: "%s"\n  expected: %s\n  actual:   %s\n' "$line" "${expected//$'\n'/ }" "${actual//$'\n'/ }"
        ((failures++))
    fi
}

# Ends the test with the verdict.
finish() {
    ((failures == 0)) && echo "all completion cases pass"
    exit $((failures != 0))
}
