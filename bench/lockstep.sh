#!/usr/bin/env bash
# Cases per core-second of the 60-case energy sweep of cli_scaling.sh on one worker (--jobs 1),
# one case at a time (--lanes 1) against cases in lockstep (--lanes K), without coupling (every
# strength 0) and with phonons. The four runs alternate REPS times on one pinned core; each figure
# is the median of the process's CPU seconds (user + system, which a shared host's other work
# does not add to) and, beside it, of the wall seconds. Builds a Release zelmora-cli in
# build-release/ and checks that both ways write the same files.
#   bench/lockstep.sh [CORE [REPS [K]]]      (CORE defaults to 0, REPS to 7, K to 4)
set -euo pipefail
cd "$(dirname "$0")/.."
core=${1:-0}
reps=${2:-7}
lanes=${3:-4}
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build build-release --target zelmora-cli >/dev/null
cli=$PWD/build-release/batch/zelmora-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases=60
"$cli" new square-barrier:2 "$work/phonons.prj" --energy 0.02:0.079 >/dev/null
# The same sweep with every interaction strength 0: the rows after the "Interaction" header.
awk '/Interaction\r$/ { table = 1 } { if (table && $0 ~ /^[0-9]/) gsub(/0\.05/, "0"); print }' \
    "$work/phonons.prj" >"$work/uncoupled.prj"

# "CPU WALL" seconds of one run: sweep $1, lanes $2.
run() {
    local out=$work/out-$1-$2
    rm -rf "$out"
    /usr/bin/time -f '%U %S %e' -o "$work/time" taskset -c "$core" "$cli" run "$work/$1.prj" \
        --quiet --out "$out" --jobs 1 --lanes "$2" >/dev/null
    awk '{ printf "%.3f %.3f\n", $1 + $2, $3 }' "$work/time"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A cpu wall
for ((r = 0; r < reps; r++)); do
    for sweep in uncoupled phonons; do
        for k in 1 "$lanes"; do
            read -r c w < <(run "$sweep" "$k")
            cpu[$sweep-$k]+="$c "
            wall[$sweep-$k]+="$w "
        done
    done
done
for sweep in uncoupled phonons; do
    cmp -s <(cd "$work/out-$sweep-1" && cat ./*) <(cd "$work/out-$sweep-$lanes" && cat ./*) ||
        { echo "$sweep: files differ" >&2; exit 1; }
    # shellcheck disable=SC2086
    c1=$(median ${cpu[$sweep-1]}) ck=$(median ${cpu[$sweep-$lanes]})
    # shellcheck disable=SC2086
    w1=$(median ${wall[$sweep-1]}) wk=$(median ${wall[$sweep-$lanes]})
    awk -v s="$sweep" -v c1="$c1" -v ck="$ck" -v w1="$w1" -v wk="$wk" -v n="$cases" -v k="$lanes" \
        'BEGIN { printf "%-9s one at a time: %5.1f cases/core-s (%.2f s cpu, %.2f s wall)  lanes %d: %5.1f cases/core-s (%.2f s cpu, %.2f s wall)  gain %.2f (wall %.2f)\n",
                 s, n / c1, c1, w1, k, n / ck, ck, wk, c1 / ck, w1 / wk }'
done
