#!/usr/bin/env bash
# The Windows installer as a user runs it, in a fresh Wine prefix: a silent install (/S) puts the
# programs into Program Files\Pico W Wi-Fi Setup, the Start-menu entries of the window and the demo
# window, and the uninstaller with its Add/Remove Programs entry in place; the installed command-line
# tool answers --version; a silent uninstall takes the programs, the entries and the registration away.
#
#   tests/package/test_installer_windows.sh INSTALLER   (./run package-windows prints its path on the
#                                                       line before the zip's)
set -euo pipefail
cd "$(dirname "$0")/../.."
installer=$(realpath "${1:?usage: tests/package/test_installer_windows.sh INSTALLER}")
version=$(sed -n 's/^project(PicoWifiSetup VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

root=$(mktemp -d)
cleanup() {
    WINEPREFIX=$root/wine wineserver -k 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT

tools/wine_prefix.sh --no-qt-settings "$root/wine"
export WINEPREFIX=$root/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
folder="$WINEPREFIX/drive_c/Program Files/Pico W Wi-Fi Setup"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pico W Wi-Fi Setup'
programs=(pico-wifi-setup.exe pico-wifi-setup-demo.exe pico-wifi-setup-cli.exe)

# The Start-menu entries, for all users or for this one (whichever the installer chose), one a line.
shortcuts() {
    find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/*' -name '*.lnk' 2>/dev/null |
        sed "s|^$WINEPREFIX/drive_c/||" | sort
}
# What the installation folder holds, empty once it is gone.
installed() {
    [ -d "$folder" ] || return 0
    (cd "$WINEPREFIX/drive_c" && find "Program Files/Pico W Wi-Fi Setup" | sort)
}

# The installer returns when it is done; wineserver -w waits for anything it left running.
status=0
out=$(wine "$installer" /S 2>&1) || status=$?
wineserver -w
[ "$status" -eq 0 ] || fail "the silent install ended with status $status:"$'\n'"$out"

missing=()
for path in "${programs[@]}" Uninstall.exe README.txt Qt6Core.dll Qt6Widgets.dll Qt6SerialPort.dll \
    libstdc++-6.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
    [ -f "$folder/$path" ] || missing+=("$path")
done
[ ${#missing[@]} -eq 0 ] ||
    fail "the install did not put ${missing[*]} into Program Files\\Pico W Wi-Fi Setup; it holds:"$'\n'"$(installed | grep . || echo "(nothing)")"

# Each entry is named for what it opens, the demo's so that nobody takes it for the real window, and
# points at its program in the installation folder.
entries=$(shortcuts)
for entry in "Pico W Wi-Fi Setup.lnk:pico-wifi-setup.exe" \
    "Pico W Wi-Fi Setup demo (simulated boards, no Pico needed).lnk:pico-wifi-setup-demo.exe"; do
    name=${entry%%:*} target='C:\Program Files\Pico W Wi-Fi Setup\'${entry#*:}
    link=$(grep -F "/Pico W Wi-Fi Setup/$name" <<<"$entries" | head -n 1 || true)
    if [ -z "$link" ]; then
        fail "no Start-menu entry \"$name\"; the Start menu holds:"$'\n'"${entries:-(nothing)}"
    elif ! strings -a "$WINEPREFIX/drive_c/$link" | grep -qxF -- "$target"; then
        fail "the Start-menu entry \"$name\" does not point at $target:"$'\n'"$(strings -a "$WINEPREFIX/drive_c/$link")"
    fi
done

# Add/Remove Programs lists the tool with its version and its uninstaller.
registration=$(wine reg query "$uninstall_key" 2>&1 | tr -d '\r') || true
for value in "DisplayName +REG_SZ +Pico W Wi-Fi Setup" "DisplayVersion +REG_SZ +$version" \
    'UninstallString +REG_SZ +"C:\\Program Files\\Pico W Wi-Fi Setup\\Uninstall.exe"'; do
    grep -qE -- "^ +$value\$" <<<"$registration" ||
        fail "Add/Remove Programs has no \"$value\"; $uninstall_key holds:"$'\n'"$registration"
done

status=0
out=$(wine "$folder/pico-wifi-setup-cli.exe" --version 2>&1 | tr -d '\r') || status=$?
[ "$status" -eq 0 ] && [ "$out" = "pico-wifi-setup-cli $version" ] ||
    fail "the installed pico-wifi-setup-cli.exe --version ended with status $status and printed: $out"

# The uninstaller copies itself elsewhere and returns at once; wineserver -w waits for the copy.
status=0
out=$(wine "$folder/Uninstall.exe" /S 2>&1) || status=$?
wineserver -w
[ "$status" -eq 0 ] || fail "the silent uninstall ended with status $status:"$'\n'"$out"
left=$(installed)
[ -z "$left" ] || fail "the uninstall left in Program Files:"$'\n'"$left"
left=$(shortcuts | grep -F 'Pico W Wi-Fi Setup' || true)
[ -z "$left" ] || fail "the uninstall left Start-menu entries:"$'\n'"$left"
if registration=$(wine reg query "$uninstall_key" 2>&1 | tr -d '\r'); then
    fail "the uninstall left the Add/Remove Programs entry:"$'\n'"$registration"
fi

[ "$failures" -eq 0 ] && echo "Windows installer: passed"
exit "$failures"
