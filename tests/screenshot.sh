#!/usr/bin/env bash
# Draws the window under Xvfb and writes the README's pictures:
#   docs/main-window.png   start-up with one new (simulated) board
#   docs/demo-detect.png   the demo window after its start-up search
#   docs/demo-install.png  the demo window during INSTALL TIMER, the progress bar half way
#   docs/demo-done.png     the demo window after DONE
# Usage: tests/screenshot.sh [build dir] [output folder], by default build and docs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(realpath -m "${2:-docs}")
cmake --build "$build" --target tst_window_screenshot tst_demo_walkthrough >/dev/null
mkdir -p "$out"
xvfb() { QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; }
PICO_SCREENSHOT="$out/main-window.png" xvfb "$build/bin/tst_window_screenshot" -silent
PICO_SCREENSHOT_DIR="$out" xvfb "$build/bin/tst_demo_walkthrough" -silent
ls "$out"/*.png
