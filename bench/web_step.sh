#!/usr/bin/env bash
# The step in the browser against the native step on the same grid (the default one-barrier
# structure, dz 4 Å, 5138 points, one electron without coupling), and the frames per second the
# page paints while that structure runs. The native figure is step_bench's one_electron/0 (Release
# build in build-bench/); the browser's comes from the page test in headless Chromium (./zel web
# --test), which times five rounds of 500 steps in the worker (their median) and counts the frames of a run.
#   bench/web_step.sh [CORE]      (CORE, for the native step, defaults to 0)
set -euo pipefail
cd "$(dirname "$0")/.."
core=${1:-0}
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELMORA_BUILD_BENCH=ON \
    -DZELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target step_bench >/dev/null
native=$(taskset -c "$core" build-bench/bench/step_bench --benchmark_filter='^one_electron/0$' \
    --benchmark_min_time=0.5 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | awk -F, '$1 ~ /median/ { printf "%.4f", $4 / 1e6 }')
page=$(./zel web --test | tee /dev/stderr)
browser=$(sed -n 's/^step in the browser: \([0-9.]*\) ms.*/\1/p' <<<"$page")
fps=$(sed -n 's/^frames per second while running: \([0-9.]*\).*/\1/p' <<<"$page")
printf 'step at 5138 points: native %s ms, browser %s ms (%.2f x); %s frames per second while running\n' \
    "$native" "$browser" "$(awk -v b="$browser" -v n="$native" 'BEGIN { print b / n }')" "$fps"
