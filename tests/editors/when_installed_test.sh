#!/usr/bin/env bash
# when_installed.sh runs its command when every need is there, and
# otherwise skips (77) or, when the editors are required, fails (1).
set -uo pipefail
script=$(dirname "$0")/when_installed.sh
failures=0
check() {
  local expected=$1 required=$2
  shift 2
  SONDREL_EDITORS_REQUIRED=$required bash "$script" "$@" 2>/dev/null
  local status=$?
  if [[ $status != "$expected" ]]; then
    echo "FAIL: SONDREL_EDITORS_REQUIRED='$required' when_installed.sh $*: exit $status, expected $expected"
    failures=$((failures + 1))
  fi
}
check 3 ''  "$script" program:bash -- bash -c 'exit 3'
check 0 ''  -- true
check 77 '' "$script" /no/such/file -- true
check 77 '' program:no-such-program-here -- true
check 77 '' program:bash program:no-such-program-here -- true
check 1 1   /no/such/file -- true
check 1 1   program:no-such-program-here -- true
check 4 1   program:bash -- bash -c 'exit 4'
# Why it skips is said on standard error.
message=$(bash "$script" program:no-such-program-here -- true 2>&1 >/dev/null)
[[ $message == *"no-such-program-here"* ]] || { echo "FAIL: no word of what is missing: '$message'"; failures=$((failures + 1)); }
[[ $failures == 0 ]] && echo "when_installed.sh: all cases pass"
exit $((failures > 0))
