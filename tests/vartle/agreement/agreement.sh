#!/usr/bin/env bash
# Proves that the interpreter on the float's Cortex-M4 answers every byte as
# the desktop build does. The same inputs go to the desktop programs and to
# the image under QEMU (mps2-an386), and the outputs are compared whole:
#
#   lines    every line through the interpreter's entry, cli_Process_Command,
#            read by the image from the host over semihosting;
#   console  the console task driven keystroke by keystroke over the
#            emulated UART.
#
# Any difference fails the run and shows the first differing line.
# Usage: agreement.sh HOST_TESTS_DIR IMAGE [SEED]
#   HOST_TESTS_DIR  build/<preset>/tests of a desktop build
#   IMAGE           the cortex-m4 preset's vartle_firmware_image.elf
#   SEED            seed of the random lines and keystrokes (default: fixed)
# The inputs and outputs are kept in $VARTLE_AGREEMENT_DIR when it is set.
set -euo pipefail

host_dir=$(cd "$1" && pwd)
image=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
seed=${3:-}
qemu_timeout=120

if [[ -n ${VARTLE_AGREEMENT_DIR:-} ]]; then
  work=$VARTLE_AGREEMENT_DIR
  mkdir -p "$work"
  work=$(cd "$work" && pwd)
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
per_second() { awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN { printf "%.0f", n / (b - a) }'; }

# run_image MODE ARG INPUT OUTPUT: the image with the semihosting command
# line "MODE ARG", INPUT on its UART's receiver, its UART's output in
# OUTPUT; the image's own report (memory marks) is shown.
run_image() {
  local status=0
  timeout "$qemu_timeout" qemu-system-arm -M mps2-an386 -display none -monitor none -serial stdio \
    -semihosting-config "enable=on,target=native,arg=$1,arg=$2" -kernel "$image" \
    <"$3" >"$4" 2>"$work/image.err" || status=$?
  sed 's/^/  /' "$work/image.err"
  if [[ $status -ne 0 ]]; then
    echo "agreement: the image ended with status $status (124: timed out after ${qemu_timeout}s)" >&2
    return 1
  fi
}

# compare NAME HOST TARGET [LISTING]: fails with the first differing line;
# for the line run, also names the input line whose report differs.
compare() {
  local name=$1 host=$2 target=$3 listing=${4:-} report line record
  if cmp -s "$host" "$target"; then
    echo "  $name: identical, $(wc -c <"$host") bytes"
    return 0
  fi
  # "differ: byte B, line L", or "EOF on F after byte B, line L" when the
  # shorter output ends with line L complete ("in line L" when it does not).
  report=$(cmp "$host" "$target" 2>&1 || true)
  line=$(sed -n 's/.*line \([0-9]*\).*/\1/p' <<<"$report")
  if [[ $report == *EOF* && $report != *"in line"* ]]; then
    line=$((line + 1))
  fi
  echo "agreement: $name differs first at output line $line" >&2
  printf '  desktop: %s\n' "$(sed -n "${line}p" "$host" | cat -v)" >&2
  printf '  image:   %s\n' "$(sed -n "${line}p" "$target" | cat -v)" >&2
  if [[ -n $listing ]]; then
    record=$(awk -v from="$line" 'NR >= from && /^<[0-9]+:[0-9]+>\r$/ { sub(/^</, ""); sub(/:.*/, ""); print; exit }' "$host")
    if [[ -n $record ]]; then
      printf '  input line %s: %s\n' "$record" "$(sed -n "${record}p" "$listing")" >&2
    fi
  fi
  return 1
}

# The image reads its command line, "lines PATH", into 256 bytes.
if [[ ${#work} -gt 200 ]]; then
  echo "agreement: the work directory's path is too long for the image: $work" >&2
  exit 1
fi

echo "agreement: $("$host_dir/vartle_agreement_inputs" "$work" $seed)"
lines=$(wc -l <"$work/lines.txt")
keystrokes=$(wc -c <"$work/console.bin")
typed_lines=$(tr -cd '\r' <"$work/console.bin" | wc -c)

"$host_dir/vartle_host_lines" <"$work/lines.bin" >"$work/lines.desktop"
"$host_dir/vartle_host_console" <"$work/console.bin" >"$work/console.desktop"

failed=0
echo "agreement: $lines lines through cli_Process_Command on the image"
start=$(now)
run_image lines "$work/lines.bin" /dev/null "$work/lines.image"
end=$(now)
echo "  $(seconds "$start" "$end") s, $(per_second "$lines" "$start" "$end") lines/s"
compare lines "$work/lines.desktop" "$work/lines.image" "$work/lines.txt" || failed=1

echo "agreement: $keystrokes keystrokes ($typed_lines lines) typed into the console over the UART"
start=$(now)
run_image console "$keystrokes" "$work/console.bin" "$work/console.image"
end=$(now)
echo "  $(seconds "$start" "$end") s, $(per_second "$typed_lines" "$start" "$end") lines/s"
compare console "$work/console.desktop" "$work/console.image" || failed=1

if [[ $failed -ne 0 ]]; then
  echo "agreement: FAILED, the image and the desktop build disagree" >&2
  exit 1
fi
echo "agreement: the image and the desktop build agree byte for byte"
