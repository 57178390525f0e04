#!/usr/bin/env bash
# when_installed.sh NEED... -- COMMAND...: runs COMMAND when every NEED is
# there (a path that exists, or program:NAME on the PATH). When one is
# missing it says which and exits 77, which CTest counts as skipped, unless
# SONDREL_EDITORS_REQUIRED is set (scripts/test and CI set it, after
# scripts/build-editors has installed everything): then a missing need fails.
set -uo pipefail
while [[ $# -gt 0 && $1 != -- ]]; do
  need=$1
  shift
  if [[ $need == program:* ]]; then
    command -v "${need#program:}" >/dev/null && continue
  elif [[ -e $need ]]; then
    continue
  fi
  echo "not installed: ${need#program:} (scripts/build-editors installs it)" >&2
  [[ -n ${SONDREL_EDITORS_REQUIRED:-} ]] && exit 1
  exit 77
done
shift
exec "$@"
