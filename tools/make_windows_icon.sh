#!/usr/bin/env bash
# Makes the Windows programs' icon, package/windows/pico-wifi-setup.ico, from the tool's own
# package/pico-wifi-setup.svg: 16, 32 and 48 px for lists and title bars, 256 px for Explorer's
# large views. Run it after a change to the picture and commit the result; the build only reads the
# .ico (a native Windows build then needs no image tools).
#   tools/make_windows_icon.sh      (needs rsvg-convert from librsvg2-bin, and python3)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 32 48 256; do
    rsvg-convert -w "$size" -h "$size" -o "$work/$size.png" package/pico-wifi-setup.svg
done
# Each picture goes in as PNG, as Windows reads icons since Vista (a 256 px bitmap would take 256 KB).
python3 - "$work" package/windows/pico-wifi-setup.ico <<'PY'
import struct, sys
work, out = sys.argv[1:]
sizes = [16, 32, 48, 256]
pictures = [open(f"{work}/{size}.png", "rb").read() for size in sizes]
header = struct.pack("<HHH", 0, 1, len(sizes))  # reserved, type 1 = icon, count
offset = len(header) + 16 * len(sizes)
entries = b""
for size, png in zip(sizes, pictures):
    # width and height 0 mean 256; no palette; 1 plane; 32 bits per pixel
    entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), offset)
    offset += len(png)
open(out, "wb").write(header + entries + b"".join(pictures))
PY
echo "package/windows/pico-wifi-setup.ico: $(stat -c %s package/windows/pico-wifi-setup.ico) bytes"
