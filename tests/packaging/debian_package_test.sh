#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree and checks it:
# exactly the program, its gzipped manual page and its bash completion; the
# right maintainer and dependencies; a program that runs.
# Usage: debian_package_test.sh BUILD_DIR
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; exit 1; }
package=$(echo "$scratch"/sondrel_*.deb)
[[ -f $package ]] || { echo "no package in $scratch"; ls "$scratch"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

files=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
expected=$'./usr/bin/sondrel\n./usr/bin/sondrel-inspect\n./usr/bin/sondrel-lint\n./usr/share/bash-completion/completions/sondrel\n./usr/share/bash-completion/completions/sondrel-inspect\n./usr/share/bash-completion/completions/sondrel-lint\n./usr/share/man/man1/sondrel-inspect.1.gz\n./usr/share/man/man1/sondrel-lint.1.gz\n./usr/share/man/man1/sondrel.1.gz\n./usr/share/man/man7/sondrel-commands.7.gz'
[[ $files == "$expected" ]] || fail "contents are"$'\n'"$files"

[[ $(dpkg-deb -f "$package" Package) == sondrel ]] || fail "package name"
[[ $(dpkg-deb -f "$package" Maintainer) == "The sondrel developers" ]] || fail "maintainer"
depends=$(dpkg-deb -f "$package" Depends)
[[ $depends == *libc6* ]] || fail "Depends lacks libc6: $depends"

dpkg-deb -x "$package" "$scratch/root"
for program in sondrel sondrel-inspect sondrel-lint; do
    zcat "$scratch/root/usr/share/man/man1/$program.1.gz" | cmp -s - "$source_dir/man/$program.1" ||
        fail "the packaged manual page differs from man/$program.1"
    cmp -s "$scratch/root/usr/share/bash-completion/completions/$program" "$source_dir/completion/$program.bash" ||
        fail "the packaged completion differs from completion/$program.bash"
done
version=$("$scratch/root/usr/bin/sondrel" --version) || fail "the packaged program does not run"
[[ $version == "Sondrel $(dpkg-deb -f "$package" Version)" ]] || fail "version $version"
zcat "$scratch/root/usr/share/man/man7/sondrel-commands.7.gz" | grep -q '^\.B PNB$' ||
    fail "the packaged sondrel-commands(7) lacks the command table"
version=$("$scratch/root/usr/bin/sondrel-lint" --version) || fail "the packaged linter does not run"
[[ $version == "Sondrel-lint $(dpkg-deb -f "$package" Version)" ]] || fail "linter version $version"
version=$("$scratch/root/usr/bin/sondrel-inspect" --version) || fail "the packaged inspector does not run"
[[ $version == "Sondrel-inspect $(dpkg-deb -f "$package" Version)" ]] || fail "inspector version $version"

((failures == 0)) && echo "package $(basename "$package") is sound"
exit $((failures != 0))
