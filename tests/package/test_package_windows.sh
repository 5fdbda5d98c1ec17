#!/usr/bin/env bash
# The Windows zip as a user gets it, unpacked into a fresh Wine prefix that holds nothing else (no Qt,
# no MinGW runtime, no Qt settings): its file list, the programs' resources (icon, version, manifest),
# DLLs and programs without debug data, a README with Windows line ends, the command-line tool's
# --version and --demo detect, and the window under Xvfb up to its first paint, saved as a picture.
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
version=$(sed -n 's/^project(PicoWifiSetup VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# Each program's resources: the icon in the sizes Explorer asks for, the version information of
# Properties > Details with this build's version, and the manifest. Only the two window programs
# declare per-monitor DPI awareness; the console's text is drawn by the console, not by the program.
check_resources() {
    local program=$1 kind=$2 facts
    facts=$(python3 tests/package/pe_resources.py "$dir/$program" 2>&1) || {
        fail "$program: its resources could not be read:"$'\n'"$facts"
        return
    }
    local expected=("icon-group 1: 16 32 48 256" "fixed-version: $version.0" "version FileVersion: $version"
        "version ProductVersion: $version" "version ProductName: Pico W Wi-Fi Setup"
        "version OriginalFilename: $program")
    local manifest=('<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>'
        '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>'
        '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>')
    if [ "$kind" = window ]; then
        manifest+=('<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>'
            '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>')
    fi
    local missing=() line manifest_text
    for line in "${expected[@]}"; do
        grep -qxF -- "$line" <<<"$facts" || missing+=("\"$line\"")
    done
    manifest_text=$(sed -n 's/^manifest: *//p' <<<"$facts")
    for line in "${manifest[@]}"; do
        grep -qxF -- "$line" <<<"$manifest_text" || missing+=("$line in the manifest")
    done
    grep -q '^version FileDescription: .' <<<"$facts" || missing+=("a FileDescription")
    [ ${#missing[@]} -eq 0 ] || fail "$program: its resources lack ${missing[*]}; they hold:"$'\n'"$facts"
    if grep -q '^version CompanyName: .' <<<"$facts"; then fail "$program names a company:"$'\n'"$facts"; fi
    if [ "$kind" = console ] && grep -q '^manifest: .*dpiAware' <<<"$facts"; then
        fail "$program, a console program, declares a DPI awareness:"$'\n'"$facts"
    fi
}
check_resources pico-wifi-setup.exe window
check_resources pico-wifi-setup-demo.exe window
check_resources pico-wifi-setup-cli.exe console

# The package's DLLs and programs carry no debug data (the build folder's keep it).
while IFS= read -r -d '' binary; do
    if ! headers=$(x86_64-w64-mingw32-objdump -h "$binary" 2>&1); then
        fail "${binary#"$dir"/}: objdump could not read it:"$'\n'"$headers"
        continue
    fi
    sections=$(awk '$2 ~ /^\.debug/ { printf "%s ", $2 }' <<<"$headers")
    [ -z "$sections" ] || fail "${binary#"$dir"/} has debug sections: $sections"
done < <(find "$dir" \( -name '*.dll' -o -name '*.exe' \) -print0)

# Notepad of older Windows 10 shows a README with bare line feeds as one line.
bare=$(grep -n -v $'\r$' "$dir/README.txt" | head -n 3 || true)
[ -z "$bare" ] || fail "README.txt has lines without a carriage return:"$'\n'"$bare"

# A new prefix (its first start takes half a minute) in which COM1 to COM99 map to nothing: the
# window's start-up search must not open this machine's own serial devices.
tools/wine_prefix.sh --no-qt-settings "$root/wine"
export WINEPREFIX=$root/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cd "$dir"

out=$(wine ./pico-wifi-setup-cli.exe --version 2>&1 | tr -d '\r') || fail "--version: exit status $?"
[ "$out" = "pico-wifi-setup-cli $version" ] || fail "--version printed: $out"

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
