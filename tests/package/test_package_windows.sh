#!/usr/bin/env bash
# The Windows zip as a user gets it, unpacked into a fresh Wine prefix that holds nothing else (no Qt,
# no MinGW runtime, no Qt settings): its file list, the command-line tool's --version and
# --demo detect, and the window under Xvfb up to its first paint, saved as a picture.
#
#   tests/package/test_package_windows.sh ZIP [PICTURE]   (./run package-windows prints the zip's path;
#                                                         PICTURE defaults to docs/windows-main-window.png)
set -euo pipefail
cd "$(dirname "$0")/../.."
zip=$(realpath "${1:?usage: tests/package/test_package_windows.sh ZIP [PICTURE]}")
picture=$(realpath -m "${2:-docs/windows-main-window.png}")

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

root=$(mktemp -d)
xvfb_pid=""
window_pid=""
cleanup() {
    [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    WINEPREFIX=$root/wine wineserver -k 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT

name=$(basename "$zip" .zip)
listing=$(unzip -Z1 "$zip")
for path in pico-wifi-setup.exe pico-wifi-setup-demo.exe pico-wifi-setup-cli.exe README.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
    Qt6SerialPort.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll; do
    grep -qxF "$name/$path" <<<"$listing" || fail "the zip does not hold $name/$path"
done
grep -q 'Qt6Test\|pico-board-sim\|tst_' <<<"$listing" && fail "the zip holds test files"
unzip -q "$zip" -d "$root"
dir=$root/$name

# A new prefix (its first start takes half a minute) in which COM1 to COM99 map to nothing: the
# window's start-up search must not open this machine's own serial devices.
tools/wine_prefix.sh --no-qt-settings "$root/wine"
export WINEPREFIX=$root/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cd "$dir"

out=$(wine ./pico-wifi-setup-cli.exe --version 2>&1 | tr -d '\r') || fail "--version: exit status $?"
[ "$out" = "pico-wifi-setup-cli 1.0.0" ] || fail "--version printed: $out"

status=0
out=$(wine ./pico-wifi-setup-cli.exe --demo detect 2>&1 | tr -d '\r') || status=$?
[ "$status" -eq 0 ] || fail "--demo detect: exit status $status"
for line in "Looking for a Pico on SIM1 ..." "Selected SIM1"; do
    grep -qF -- "$line" <<<"$out" || fail "--demo detect: no \"$line\" in:"$'\n'"$out"
done

# Sets `window` to the id of the tool's window once it is drawn (up to a minute), empty otherwise.
find_window() {
    window=""
    for _ in $(seq 1 120); do
        window=$(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Pico W Wi-Fi Setup".*/\1/p' | head -n 1)
        [ -n "$window" ] && break
        kill -0 "$window_pid" 2>/dev/null || break
        sleep 0.5
    done
}

# The window on an X display of its own, with Wine's own windows platform: up to its first paint.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 display <"$fifo" || display=""
rm -f "$fifo"
[ -n "$display" ] || { fail "Xvfb did not start"; exit 1; }
export DISPLAY=":$display"
wine ./pico-wifi-setup.exe >"$root/window.log" 2>&1 &
window_pid=$!
find_window
if [ -z "$window" ]; then
    fail "the window did not appear:"$'\n'"$(cat "$root/window.log")"
else
    # The start-up search finds no port here and ends at once; give the first paint a moment.
    sleep 3
    mkdir -p "$(dirname "$picture")"
    import -window "$window" "$picture" || fail "no picture of the window"
    [ -s "$picture" ] && echo "picture: $picture"
fi

# A prefix with Wine's own port mapping, as a Windows machine has its ports: Wine maps this machine's
# serial devices to COM1 and up, and an open of one may never return (COM1 on a kernel console), as a
# Bluetooth port's does on Windows. The command line must end and say which ports it left; the window
# must paint and keep painting while the search waits on such a port (a window that never painted
# stays black).
kill "$window_pid" 2>/dev/null || true
window_pid=""
WINEPREFIX=$root/wine wineserver -k 2>/dev/null || true
export WINEPREFIX=$root/wine-ports
wineboot -i >/dev/null 2>&1 || true
wineserver -w
echo "ports Wine mapped: $(cd "$WINEPREFIX/dosdevices" && ls -d com* 2>/dev/null | tr '\n' ' ')"
status=0
out=$(timeout 120 wine ./pico-wifi-setup-cli.exe detect 2>&1 | tr -d '\r') || status=$?
[ "$status" -ne 124 ] || fail "detect with Wine's own ports did not end within 120 s:"$'\n'"$out"
echo "$out" | grep -F 'did not open within' || echo "(no port stalled here)"
wine ./pico-wifi-setup.exe >"$root/window-ports.log" 2>&1 &
window_pid=$!
find_window
if [ -z "$window" ]; then
    fail "the window did not appear with Wine's own ports:"$'\n'"$(cat "$root/window-ports.log")"
else
    sleep 2 # inside the start-up search's wait for a stalled port
    import -window "$window" "$root/ports.png" || fail "no picture of the window with Wine's own ports"
    brightness=$(convert "$root/ports.png" -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null || echo 0)
    awk -v b="$brightness" 'BEGIN { exit !(b > 0.2) }' ||
        fail "the window is not painted while the search waits on Wine's ports (mean brightness $brightness)"
fi

[ "$failures" -eq 0 ] && echo "Windows zip: passed"
exit "$failures"
