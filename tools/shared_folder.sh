#!/usr/bin/env bash
# Prints the folder of what this project uses but does not carry (the emulated board, Qt for
# Windows): `shared` beside this clone, or, for a clone made somewhere else from a local one (a
# fresh clone in a temporary folder), `shared` beside the clone it came from. Prints the first of
# those that exists, or the one beside this clone when neither does.
set -euo pipefail
clone=$(cd "$(dirname "$0")/.." && pwd)
beside=$(realpath -m "$clone/../shared")
if [ ! -d "$beside" ]; then
    origin=$(git -C "$clone" remote get-url origin 2>/dev/null || true)
    if [ -n "$origin" ] && [ -d "$origin" ]; then
        from=$(realpath -m "$(cd "$origin" && git rev-parse --show-toplevel 2>/dev/null || pwd)/../shared")
        [ -d "$from" ] && beside=$from
    fi
fi
echo "$beside"
