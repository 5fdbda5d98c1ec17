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

# Every library a program names must come from a package the package depends on (the libraries
# those load are their own packages' business); a missing one installs cleanly and fails at start.
owner_of() {
    # dpkg records a file under the path its package ships, /lib or /usr/lib (merged /usr).
    local path=$1 real
    real=$(readlink -f "$path")
    for candidate in "$path" "$real" "${real#/usr}" "/usr$real"; do
        dpkg -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1 && return 0
    done
    return 1
}
depends=$(dpkg-deb -f "$deb" Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//') # the package names alone
for program in pico-wifi-setup pico-wifi-setup-cli pico-board-sim; do
    binary=$root/usr/bin/$program
    [ -f "$binary" ] || continue
    if readelf -d "$binary" | grep -qE 'RPATH|RUNPATH'; then
        fail "$program carries a library search path (from the build tree?)"
    fi
    loaded=$(ldd "$binary")
    for soname in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        path=$(awk -v so="$soname" '$1 == so && $2 == "=>" {print $3}' <<<"$loaded")
        owner=""
        [ -n "$path" ] && [ "$path" != "not" ] && owner=$(owner_of "$path" || true)
        if [ -z "$owner" ]; then
            fail "$program needs $soname, which no installed Debian package holds"
            continue
        fi
        grep -qxF "$owner" <<<"$depended" || fail "$program needs $soname from $owner, not in Depends: $depends"
    done
done

# The version the programs print is the package's.
version=$(dpkg-deb -f "$deb" Version)
cli=$root/usr/bin/pico-wifi-setup-cli
out=$("$cli" --version) || fail "pico-wifi-setup-cli --version exited with $?"
[ "$out" = "pico-wifi-setup-cli $version" ] || fail "pico-wifi-setup-cli --version printed '$out', the package is $version"
out=$("$root/usr/bin/pico-board-sim" --version) || fail "pico-board-sim --version exited with $?"
[ "$out" = "pico-board-sim $version" ] || fail "pico-board-sim --version printed '$out', the package is $version"

# A whole search on the simulated boards in real time (about half a minute): the new board is chosen
# over the ones with files, and the networks it scans are listed.
status=0
out=$(timeout 300 "$cli" --demo detect 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "pico-wifi-setup-cli --demo detect exited with $status"
for line in "3 Picos found. Selected SIM1." "3 network(s) found"; do
    grep -qF "$line" <<<"$out" || fail "pico-wifi-setup-cli --demo detect did not print '$line': $out"
done

if [ "$failures" -ne 0 ]; then
    echo "package test: $failures failure(s) in $deb" >&2
    exit 1
fi
echo "package test: passed ($deb)"
