#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (default 20 s; longer by hand:
# tests/fuzz/run_fuzz.sh 600). Seeds live in tests/fuzz/corpus/<target>/; what a run finds new is
# kept in the build folder, not in the repo.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-20}
dir=build-fuzz
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICO_FUZZ=ON \
    "${launcher[@]}" >/dev/null
targets=$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
cmake --build "$dir" --parallel "$(nproc)" --target $targets >/dev/null
failed=0
for t in $targets; do
    work="$dir/corpus/$t"
    mkdir -p "$work"
    seeds=()
    [ -d "tests/fuzz/corpus/$t" ] && seeds=("tests/fuzz/corpus/$t")
    if "$dir/bin/$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$dir/" "$work" "${seeds[@]}" >"$dir/$t.log" 2>&1; then
        echo "fuzz $t: ok ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$dir/$t.log" | tail -1 | awk '{print $2}') runs)"
    else
        echo "fuzz $t: FAILED"; tail -30 "$dir/$t.log"; failed=1
    fi
done
exit $failed
