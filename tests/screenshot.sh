#!/usr/bin/env bash
# Draws the main window under Xvfb, as start-up leaves it with one new (simulated) board, and writes
# it as a PNG: tests/screenshot.sh [build dir] [output file], by default build and docs/main-window.png.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(realpath -m "${2:-docs/main-window.png}")
cmake --build "$build" --target tst_window_screenshot >/dev/null
mkdir -p "$(dirname "$out")"
PICO_SCREENSHOT="$out" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$build/bin/tst_window_screenshot" -silent
echo "$out"
