#!/usr/bin/env bash
# Runs one QtTest program of the Windows build under Wine: ./run_under_wine.sh PREFIX PROGRAM.exe ARGS...
# The program's exit code decides, and a run whose report holds no QtTest totals fails too: a QtTest
# program that lost its report (written with OutputDebugString unless QT_FORCE_STDERR_LOGGING is set
# in the prefix) prints nothing and exits 0.
set -uo pipefail
prefix=$(realpath -m "$1")
shift
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
log=$(mktemp)
wine "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if ! grep -qE '^Totals: [0-9]+ passed, [0-9]+ failed' "$log"; then
    echo "$(basename "$1"): no QtTest totals in the report" >&2
    [ "$status" -eq 0 ] && status=1
fi
rm -f "$log"
exit "$status"
