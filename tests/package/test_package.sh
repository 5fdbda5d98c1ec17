#!/usr/bin/env bash
# The Debian package as a user gets it: its file list, its dependencies, and the command-line tool
# run from the unpacked package rather than from the build tree.
#
#   tests/package/test_package.sh PATH.deb        (./run package prints the path)
set -euo pipefail

deb=${1:?usage: tests/package/test_package.sh PATH.deb}
[ -f "$deb" ] || { echo "no such package: $deb" >&2; exit 1; }

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

# The menu needs the desktop entry and the icon it names; the programs go where PATH finds them.
listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/pico-wifi-setup ./usr/bin/pico-wifi-setup-cli ./usr/bin/pico-board-sim \
    ./usr/share/applications/pico-wifi-setup.desktop \
    ./usr/share/icons/hicolor/scalable/apps/pico-wifi-setup.svg; do
    grep -qxF "$path" <<<"$listing" || fail "the package does not hold $path"
done

entry=$root/usr/share/applications/pico-wifi-setup.desktop
if [ -f "$entry" ]; then
    # A menu silently skips an entry it cannot parse, or one whose program or icon is missing.
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "the desktop entry does not validate"
    fi
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$root/usr/bin/$exec_name" ] || fail "the desktop entry runs '$exec_name', which the package does not hold"
    icon_name=$(sed -n 's/^Icon=//p' "$entry")
    [ -n "$(find "$root/usr/share/icons/hicolor" -name "$icon_name.*" -print -quit)" ] ||
        fail "the desktop entry names icon '$icon_name', which the package does not hold"
fi

# Every library the programs load must come from a package the package depends on; a missing one
# installs cleanly and then fails at start.
depends=$(dpkg-deb -f "$deb" Depends)
for program in pico-wifi-setup pico-wifi-setup-cli pico-board-sim; do
    binary=$root/usr/bin/$program
    [ -f "$binary" ] || continue
    if readelf -d "$binary" | grep -qE 'RPATH|RUNPATH'; then
        fail "$program carries a library search path (from the build tree?)"
    fi
    while read -r library; do
        owner=$(dpkg -S "$library" 2>/dev/null | head -n 1 | cut -d: -f1)
        [ -n "$owner" ] || { fail "$program loads $library, which no Debian package holds"; continue; }
        grep -qE "(^|, )$owner( |,|$)" <<<"$depends" || fail "$program loads $library from $owner, not in Depends: $depends"
    done < <(ldd "$binary" | awk '$2 == "=>" && $3 ~ /^\// {print $3}')
done

# The version the programs print is the package's.
version=$(dpkg-deb -f "$deb" Version)
cli=$root/usr/bin/pico-wifi-setup-cli
out=$("$cli" --version) || fail "pico-wifi-setup-cli --version exited with $?"
[ "$out" = "pico-wifi-setup-cli $version" ] || fail "pico-wifi-setup-cli --version printed '$out', the package is $version"
out=$("$root/usr/bin/pico-board-sim" --version) || fail "pico-board-sim --version exited with $?"
[ "$out" = "pico-board-sim $version" ] || fail "pico-board-sim --version printed '$out', the package is $version"

# A whole search on the simulated boards (a few seconds in real time): the new board is chosen over
# the one with files, and its settings are read.
status=0
out=$(timeout 120 "$cli" --demo detect 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "pico-wifi-setup-cli --demo detect exited with $status"
grep -qF "Wi-Fi is not set up" <<<"$out" || fail "pico-wifi-setup-cli --demo detect printed: $out"

if [ "$failures" -ne 0 ]; then
    echo "package test: $failures failure(s) in $deb" >&2
    exit 1
fi
echo "package test: passed ($deb)"
