#!/usr/bin/env bash
# Wall time of a 60-case sweep with `zelmora-cli run --jobs 1` against --jobs = all cores, and the
# parallel efficiency T1 / (N × TN). The runs alternate (1 job, N jobs, N shards, in turning
# order) so that a change in the load of a shared host weighs on both sides alike; each figure is the median of
# REPS runs. Beside it, the machine's own ceiling for the same work: N separate single-job
# processes, each running its share of the cases with --cases, started together (no threads, no
# shared state; only the hardware is shared). Builds a Release zelmora-cli in build-release/.
#   bench/cli_scaling.sh [JOBS [REPS [CASES]]]   (JOBS defaults to the usable cores, REPS to 5,
#                                                CASES to 60: energies 0.020, 0.021, … eV)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
reps=${2:-5}
cases=${3:-60}
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build build-release --target zelmora-cli >/dev/null
cli=build-release/batch/zelmora-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two square barriers with phonon scattering in the well (the layout's defaults), energies from
# 0.020 eV in steps of 0.001 eV (60: up to 0.079 eV) on the default grid (dz 4 Å, 5138 points,
# dt 5 fs).
last=$(awk -v c="$cases" 'BEGIN { printf "%.3f", 0.02 + (c - 1) * 0.001 }')
"$cli" new square-barrier:2 "$work/sweep.prj" --energy "0.02:$last" >/dev/null

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { print b - a }'; }

# Every run writes into an empty folder: replacing the files of the run before would add the file
# system's freeing of the old ones (a synchronous discard on some disks) to the time measured.
threads() {  # wall seconds of one run with $1 workers
    local start
    rm -rf "$work/out$1"
    start=$(now)
    "$cli" run "$work/sweep.prj" --quiet --out "$work/out$1" --jobs "$1" >/dev/null
    since "$start"
}

shards() {  # wall seconds of $1 single-job processes, each with its share of the cases
    local start k first last
    rm -rf "$work/shards"
    start=$(now)
    for ((k = 0; k < $1; k++)); do
        first=$((k * cases / $1 + 1))
        last=$(((k + 1) * cases / $1))
        "$cli" run "$work/sweep.prj" --quiet --out "$work/shards" --jobs 1 \
            --cases "$first-$last" >/dev/null &
    done
    wait
    since "$start"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

one=() many=() separate=()
for ((r = 0; r < reps; r++)); do
    # The order turns with every round, so that none of the three always follows the same one
    # (a run right after the single-threaded one meets idle processors that wake slowly).
    for ((k = 0; k < 3; k++)); do
        case $(((r + k) % 3)) in
            0) one+=("$(threads 1)") ;;
            1) many+=("$(threads "$jobs")") ;;
            2) separate+=("$(shards "$jobs")") ;;
        esac
    done
done
t1=$(median "${one[@]}")
tn=$(median "${many[@]}")
ts=$(median "${separate[@]}")
cmp -s <(cd "$work/out1" && cat ./*) <(cd "$work/out$jobs" && cat ./*) || { echo "files differ" >&2; exit 1; }
awk -v t1="$t1" -v tn="$tn" -v ts="$ts" -v n="$jobs" -v c="$cases" 'BEGIN {
    printf "cases %d  jobs 1: %.3f s  jobs %d: %.3f s  speed-up %.2f  efficiency %.0f %%\n",
        c, t1, n, tn, t1 / tn, 100 * t1 / (n * tn)
    printf "ceiling: %d separate one-job processes: %.3f s  efficiency %.0f %%\n",
        n, ts, 100 * t1 / (n * ts)
    printf "threaded / separate: %.2f\n", ts / tn }'
