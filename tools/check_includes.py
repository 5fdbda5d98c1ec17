#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own or of a sibling.

The layers, lowest first (docs/architecture.md draws them):
  seams <- foundation <- link <- firmware <- discovery | wifi | install <- chains <- window_logic <- window
                                                                          chains <- cli
  chains holds what both front ends run; window_logic is the window's side without widgets, which
  the command line never sees. sim (the simulated board) sees only the seams; demo (which board
  sits on which simulated port) sees the seams and sim, and the window and the command line may
  use it.
Tests and benchmarks may include anything.
"""
import pathlib
import re
import sys

CORE = ["seams", "foundation", "link", "firmware"]
SUBSYSTEMS = ["discovery", "wifi", "install"]
ALLOWED = {
    "seams": {"seams"},
    "foundation": {"seams", "foundation"},
    "link": {"seams", "foundation", "link"},
    "firmware": set(CORE),
    "discovery": set(CORE) | {"discovery"},
    "wifi": set(CORE) | {"wifi"},
    "install": set(CORE) | {"install"},
    "chains": set(CORE) | set(SUBSYSTEMS) | {"chains"},
    "window_logic": set(CORE) | set(SUBSYSTEMS) | {"chains", "window_logic"},
    "demo": {"seams", "sim", "demo"},
    "window": set(CORE) | set(SUBSYSTEMS) | {"chains", "window_logic", "demo", "window"},
    "cli": set(CORE) | set(SUBSYSTEMS) | {"chains", "demo", "cli"},
    "sim": {"seams", "sim"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path, root):
    rel = path.relative_to(root).parts
    if rel[0] == "src" and len(rel) > 2:
        return rel[1]
    if rel[0] == "sim":
        return "sim"
    return None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    wrong = []
    for path in sorted(list((root / "src").rglob("*")) + list((root / "sim").rglob("*"))):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        layer = layer_of(path, root)
        if layer not in ALLOWED:
            wrong.append(f"{path.relative_to(root)}: folder {layer} is in no layer (tools/check_includes.py)")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue  # a header beside the file, or a generated one
            target = match.group(1).split("/")[0]
            if target not in ALLOWED[layer]:
                wrong.append(f"{path.relative_to(root)}:{number}: {layer} may not include {match.group(1)}")
    for line in wrong:
        print(line, file=sys.stderr)
    if wrong:
        print(f"{len(wrong)} include(s) against the layers; see docs/architecture.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
