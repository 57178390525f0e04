#!/usr/bin/env bash
# run_when.sh [CONDITION]... -- COMMAND...: runs COMMAND, as a CTest test
# that counts exit status 77 as skipped, once every condition holds:
#
#   --given VALUE WHAT   the build was told WHAT (VALUE is not empty);
#                        otherwise the test is skipped
#   --tool PROGRAM       PROGRAM is installed (on the PATH, or a path that
#                        exists); otherwise the toolchain is absent and the
#                        test is skipped
#   --built PATH HOW     PATH exists; otherwise the test fails, saying HOW to
#                        build it: with the toolchain there, a missing build
#                        is a fault, never a reason to skip
#
# The conditions are judged in order, and the first that does not hold
# decides.
set -uo pipefail

skip() { echo "SKIP: $*"; exit 77; }

while [[ $# -gt 0 && $1 != -- ]]; do
  case $1 in
    --given)
      [[ -n $2 ]] || skip "the build was not given $3"
      shift 3 ;;
    --tool)
      command -v "$2" >/dev/null || [[ -x $2 ]] || skip "$2 is not installed"
      shift 2 ;;
    --built)
      [[ -e $2 ]] || { echo "FAIL: $2 is not built: $3"; exit 1; }
      shift 3 ;;
    *)
      echo "run_when.sh: unknown condition '$1'" >&2
      exit 2 ;;
  esac
done
[[ $# -gt 0 ]] || { echo "run_when.sh: no command after --" >&2; exit 2; }
shift
exec "$@"
