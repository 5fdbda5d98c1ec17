#!/usr/bin/env bash
# The Windows port code under Wine: tests/windows/test_com_ports.sh PREFIX pico-wifi-setup-cli.exe
# - The listing tries COM1 to COM99 by opening \\.\COMn: in a prefix that maps no port nothing is
#   listed; with COM7 mapped to a pseudo-terminal, COM7 and nothing else is.
# - A port that is not there is told as such ("There is no such device"), not as a busy one.
# - --version, and --demo, whose boards need no port.
# Nothing here talks to a board through Wine: Wine's WaitCommEvent never reports input on a
# pseudo-terminal, so the pseudo-terminal only has to open. The prefix comes from tools/wine_prefix.sh,
# which keeps the machine's own serial devices out of COM1 to COM99.
set -euo pipefail
prefix=$(realpath -m "$1")
cli=$2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Runs the CLI and keeps what it printed on both channels, carriage returns removed.
run_cli() {
    out=$(wine "$cli" "$@" 2>&1 | tr -d '\r') || true
}
expect_line() {
    grep -qxF -- "$1" <<<"$out" || fail "$2: no line \"$1\" in:"$'\n'"$out"
}

pty_holder=""
unmap() {
    [ -n "$pty_holder" ] && kill "$pty_holder" 2>/dev/null
    rm -f "$prefix/dosdevices/com7"
    wine reg add 'HKLM\Software\Wine\Ports' /v COM7 /d '' /f >/dev/null 2>&1 || true
}
trap unmap EXIT

run_cli --version
expect_line "pico-wifi-setup-cli 1.0.0" "--version"

run_cli detect
expect_line "No free COM port found. Plug the Pico in, close other terminal programs, then run detect again." \
    "a prefix without ports"

# A pseudo-terminal held open by a helper for as long as the test runs; its name on the first line.
fifo=$(mktemp -u)
mkfifo "$fifo"
python3 -c 'import os, pty, sys, time
master, slave = pty.openpty()
print(os.ttyname(slave), flush=True)
time.sleep(600)' >"$fifo" &
pty_holder=$!
read -r pty_path <"$fifo"
rm -f "$fifo"
# The registry entry keeps the mapping when Wine starts again; the link makes it at once.
wine reg add 'HKLM\Software\Wine\Ports' /v COM7 /d "$pty_path" /f >/dev/null 2>&1
ln -sfn "$pty_path" "$prefix/dosdevices/com7"

run_cli detect
expect_line "Looking for a Pico on COM7 ..." "COM7 mapped"
listed=$(grep -c '^Looking for a Pico on ' <<<"$out" || true)
[ "$listed" = 1 ] || fail "COM7 mapped: $listed ports probed, not 1:"$'\n'"$out"
expect_line "No Pico answered on any listed port. Plug it in and run detect again, or name the port with --port." \
    "a silent pseudo-terminal"

# A port Wine knows nothing of: CreateFile fails with ERROR_FILE_NOT_FOUND, as on Windows for a board
# that is not plugged in. COM1 to COM99 cannot serve here: the prefix reserves them, and Wine opens a
# reserved name as a serial device with no Unix side, which then refuses the line settings (Windows
# has no such half-there port).
run_cli scan --port COM250
expect_line "Could not open COM250. There is no such device: is the Pico plugged in?" "COM250 not mapped"

run_cli --demo scan --port SIM1
grep -q '^  reply: ' <<<"$out" || grep -q 'HomeNet' <<<"$out" || fail "--demo scan: no networks in:"$'\n'"$out"

[ "$failures" -eq 0 ] && echo "Windows port checks under Wine: passed"
exit "$failures"
