#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree and checks it:
# exactly the programs, their gzipped manual pages and bash completions,
# the documentation and the examples, and the browser page when the build
# was given its folder; the right maintainer and dependencies; programs
# that run; and not one error or warning from lintian.
# Usage: debian_package_test.sh BUILD_DIR
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

web_page=$(sed -n 's/^SONDREL_WEB_PAGE_DIR:PATH=//p' "$build/CMakeCache.txt")
if [[ -n $web_page && ! -f $web_page/index.html ]]; then
    echo "FAIL: the page's folder $web_page given to the build holds no page: scripts/build-web builds it"
    exit 1
fi

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; exit 1; }
package=$(echo "$scratch"/sondrel_*.deb)
[[ -f $package ]] || { echo "no package in $scratch"; ls "$scratch"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

files=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
examples=$(cd "$source_dir" && find examples -type f | sed 's|^|./usr/share/doc/sondrel/|')
expected=$(LC_ALL=C sort <<EOF
./usr/bin/sondrel
./usr/bin/sondrel-inspect
./usr/bin/sondrel-lint
./usr/bin/sondrel-lsp
./usr/bin/sondrel-mail
./usr/share/bash-completion/completions/sondrel
./usr/share/bash-completion/completions/sondrel-inspect
./usr/share/bash-completion/completions/sondrel-lint
./usr/share/bash-completion/completions/sondrel-mail
./usr/share/doc/sondrel/README.md
./usr/share/doc/sondrel/changelog.gz
./usr/share/doc/sondrel/copyright
./usr/share/lintian/overrides/sondrel
./usr/share/man/man1/sondrel-inspect.1.gz
./usr/share/man/man1/sondrel-lint.1.gz
./usr/share/man/man1/sondrel-lsp.1.gz
./usr/share/man/man1/sondrel-mail.1.gz
./usr/share/man/man1/sondrel.1.gz
./usr/share/man/man7/sondrel-commands.7.gz
./usr/share/sondrel/editors/emacs/sondrel.el
./usr/share/sondrel/editors/neovim/sondrel.lua
$examples
EOF
)
web_files=(index.html sondrel-engine.js sondrel-web.js sondrel-web-late.js)
if [[ -n $web_page ]]; then
    for file in "${web_files[@]}"; do expected+=$'\n'"./usr/share/sondrel/web/$file"; done
    expected=$(LC_ALL=C sort <<<"$expected")
fi
[[ $files == "$expected" ]] || fail "contents are"$'\n'"$files"

[[ $(dpkg-deb -f "$package" Package) == sondrel ]] || fail "package name"
[[ $(dpkg-deb -f "$package" Maintainer) == "The sondrel developers <sondrel@example.org>" ]] || fail "maintainer"
depends=$(dpkg-deb -f "$package" Depends)
[[ $depends == *libc6* ]] || fail "Depends lacks libc6: $depends"
[[ $depends == *libcurl4* ]] || fail "Depends lacks libcurl4: $depends"
[[ $(dpkg-deb -f "$package" Recommends) == ca-certificates ]] || fail "Recommends is not ca-certificates"

dpkg-deb -x "$package" "$scratch/root"
for program in sondrel sondrel-inspect sondrel-lint sondrel-mail; do
    zcat "$scratch/root/usr/share/man/man1/$program.1.gz" | cmp -s - "$source_dir/man/$program.1" ||
        fail "the packaged manual page differs from man/$program.1"
    cmp -s "$scratch/root/usr/share/bash-completion/completions/$program" "$source_dir/completion/$program.bash" ||
        fail "the packaged completion differs from completion/$program.bash"
done
zcat "$scratch/root/usr/share/man/man1/sondrel-lsp.1.gz" | cmp -s - "$source_dir/man/sondrel-lsp.1" ||
    fail "the packaged manual page differs from man/sondrel-lsp.1"
for setup in neovim/sondrel.lua emacs/sondrel.el; do
    cmp -s "$scratch/root/usr/share/sondrel/editors/$setup" "$source_dir/editors/$setup" ||
        fail "the packaged editors/$setup differs from the source's"
done
if [[ -n $web_page ]]; then
    for file in "${web_files[@]}"; do
        cmp -s "$scratch/root/usr/share/sondrel/web/$file" "$web_page/$file" ||
            fail "the packaged page's $file differs from the built one"
    done
fi
cmp -s "$scratch/root/usr/share/doc/sondrel/README.md" "$source_dir/README.md" || fail "the packaged README differs"
zcat "$scratch/root/usr/share/doc/sondrel/changelog.gz" | head -1 | grep -qF "sondrel ($(dpkg-deb -f "$package" Version))" ||
    fail "the changelog's latest entry is not the package's version"

# Every tag is shown, info tags too; errors and warnings fail the test.
lintian --display-info --display-experimental --pedantic --fail-on error,warning "$package" ||
    fail "lintian found errors or warnings"

version=$("$scratch/root/usr/bin/sondrel" --version) || fail "the packaged program does not run"
[[ $version == "Sondrel $(dpkg-deb -f "$package" Version)" ]] || fail "version $version"
zcat "$scratch/root/usr/share/man/man7/sondrel-commands.7.gz" | grep -q '^\.B PNB$' ||
    fail "the packaged sondrel-commands(7) lacks the command table"
version=$("$scratch/root/usr/bin/sondrel-lint" --version) || fail "the packaged linter does not run"
[[ $version == "Sondrel-lint $(dpkg-deb -f "$package" Version)" ]] || fail "linter version $version"
version=$("$scratch/root/usr/bin/sondrel-inspect" --version) || fail "the packaged inspector does not run"
[[ $version == "Sondrel-inspect $(dpkg-deb -f "$package" Version)" ]] || fail "inspector version $version"
version=$("$scratch/root/usr/bin/sondrel-mail" --version) || fail "the packaged mailer does not run"
[[ $version == "Sondrel-mail $(dpkg-deb -f "$package" Version)" ]] || fail "mailer version $version"
version=$("$scratch/root/usr/bin/sondrel-lsp" --version) || fail "the packaged language server does not run"
[[ $version == "Sondrel-lsp $(dpkg-deb -f "$package" Version)" ]] || fail "language server version $version"

((failures == 0)) && echo "package $(basename "$package") is sound"
exit $((failures != 0))
