#!/usr/bin/env bash
# Wall time of a 60-case sweep with `zelmora-cli run --jobs 1` against --jobs = all cores, and the
# parallel efficiency T1 / (N × TN), medians of three runs each. Builds a Release zelmora-cli in build-release/.
#   bench/cli_scaling.sh [JOBS]      (JOBS defaults to nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build build-release --target zelmora-cli >/dev/null
cli=build-release/batch/zelmora-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two square barriers with phonon scattering in the well (the layout's defaults), 60 energies
# 0.020 .. 0.079 eV on the default grid (dz 4 Å, 5138 points, dt 5 fs).
"$cli" new square-barrier:2 "$work/sweep.prj" --energy 0.02:0.079 >/dev/null

wall() {  # wall seconds of one run
    local start end
    start=$(date +%s.%N)
    "$cli" run "$work/sweep.prj" --quiet --out "$work/out$1" --jobs "$1" >/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
median3() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
t1=$(median3 "$(wall 1)" "$(wall 1)" "$(wall 1)")
tn=$(median3 "$(wall "$jobs")" "$(wall "$jobs")" "$(wall "$jobs")")
cmp -s <(cd "$work/out1" && cat ./*) <(cd "$work/out$jobs" && cat ./*) || { echo "files differ" >&2; exit 1; }
awk -v t1="$t1" -v tn="$tn" -v n="$jobs" 'BEGIN {
    printf "cases 60  jobs 1: %.2f s  jobs %d: %.2f s  speed-up %.2f  efficiency %.0f %%\n",
        t1, n, tn, t1 / tn, 100 * t1 / (n * tn) }'
