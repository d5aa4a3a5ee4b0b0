#!/usr/bin/env bash
# Runs examples/slurm-array.sh on a real one-node Slurm cluster started on this machine (root, no
# systemd, no cgroups) and checks what the example promises:
#   1. `sbatch --wait --array=0-3` on the double-barrier example: the shared results folder holds
#      byte for byte the files of one `zelmora-cli run` of the project, whole summary included.
#   2. A task that reaches its time limit (--time=1, the shortest Slurm allows) keeps the files of
#      its finished cases, leaves none of the cut case, and its log's last line names the cases
#      still to run; submitting those again with --cases completes the folder to one run's files.
# The temporary folder is removed when every check passes (unless ZEL_SLURM_KEEP is set) and kept
# with its logs otherwise.
#   tools/slurm/array-test.sh [path/to/zelmora-cli]
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/slurm/cluster.sh

cli=$(realpath "${1:-build/batch/zelmora-cli}")
[ -x "$cli" ] || { cluster_log "no zelmora-cli at $cli"; exit 1; }
[ "$(id -u)" -eq 0 ] || { cluster_log "the daemons run as root: run this as root"; exit 1; }

work=$(mktemp -d /tmp/zel-slurm.XXXXXX)
chmod 755 "$work"
background=()  # reference runs and waiting sbatch clients started here

finish() {
    local rc=$?
    local pid
    for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [ "$rc" -ne 0 ] && [ -n "${cluster_dir:-}" ]; then cluster_show_logs; fi
    cluster_stop
    if [ "$rc" -ne 0 ]; then
        cluster_log "FAILED; logs and results kept in $work"
    elif [ -n "${ZEL_SLURM_KEEP:-}" ]; then
        cluster_log "logs and results kept in $work"
    else
        rm -rf "$work"
    fi
    exit "$rc"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() { cluster_log "FAILED: $*"; exit 1; }
seconds_since() { echo $(($(date +%s) - $1)); }

# The number of cases, as the Project Information report prints it: "Total: (1/C)".
case_count() { "$cli" info "$1" | tr -d '\r' | sed -n 's/^Total:\t(1\/\([0-9]*\))$/\1/p'; }

# same_as_one_run REFERENCE FOLDER: every file of the single run is in FOLDER, byte for byte, and
# FOLDER holds nothing else but the shards' summary parts (TAG-summary-cases-A-B.csv).
same_as_one_run() {
    local ref=$1 got=$2 f name
    for f in "$ref"/*; do
        name=$(basename "$f")
        [ -f "$got/$name" ] || fail "$got lacks $name"
        cmp -s "$f" "$got/$name" || fail "$got/$name differs from the single run's"
    done
    for f in "$got"/*; do
        name=$(basename "$f")
        [ -f "$ref/$name" ] && continue
        [[ "$name" =~ -summary-cases-[0-9]+-[0-9]+\.csv$ ]] || fail "$got holds an extra file $name"
    done
}

# The state and run time of every task of a job, one "State RunTime" line each.
task_states() {
    scontrol -o show job "$1" | sed -n 's/.*JobState=\([A-Z_]*\) .*RunTime=\([0-9:-]*\) .*/\1 \2/p'
}

all_cores=$(nproc)
start=$(date +%s)
cluster_start "$work/cluster"
mkdir -p "$work/logs"

# A slow version of the double barrier (1 Å and 0.05 fs instead of 4 Å and 5 fs) whose cases
# together take at least four minutes on one core, so that the shortest time limit (one minute;
# the controller looks at limits every 30 s, so a task is stopped 60-90 s after it started) always
# falls in the middle of the run. The sweep's step is always 0.001 eV (the refresh sets it), so the
# sweep's end sets the number of cases. Faster packets leave sooner, so a case takes less time the
# higher its energy: the sweep is sized from the four highest cases of a first guess, timed as the
# task runs them (one worker, its default lanes), the faster of two timings, so that the slower
# low cases cannot make the sweep too short. A machine busy while the cases are timed (they have
# been seen 1.8 times slower right after the sanitizer runs) makes the sweep shorter than planned;
# the planned length leaves room for that.
sweep_ms=240000
slow_project() {
    local stop=$1
    sed -e 's/^space\t.*\r$/space\t\t\t1\t\t\t\t\t\tSpatial Resolution (Ang)\r/' \
        -e 's/^time\t.*\r$/time\t\t\t0.05\t\t\t\t\t\tTemporal Resolution (fs)\r/' \
        -e "s/^E0\t.*\r\$/E0\t\t0.075\t\t0.001\t\t$stop\t\tWavepacket Energy (eV)\r/" \
        -e 's/^Project Title:\t.*\r$/Project Title:\t\tslow\r/' \
        examples/double-barrier.prj > "$work/slow.prj"
}
sweep_end() { awk -v n="$1" 'BEGIN { printf "%.3f", 0.075 + (n - 1) * 0.001 }'; }
# probe_ms FIRST LAST: the faster of two runs of cases FIRST to LAST, in ms a case.
probe_ms() {
    local best=0 t0 ms _
    for _ in 1 2; do
        rm -rf "$work/probe"
        t0=$(date +%s%N)
        "$cli" run "$work/slow.prj" --out "$work/probe" --cases "$1-$2" --jobs 1 --quiet >/dev/null
        ms=$((($(date +%s%N) - t0) / (($2 - $1 + 1) * 1000000)))
        [ "$best" -eq 0 ] || [ "$ms" -lt "$best" ] && best=$ms
    done
    echo $((best > 0 ? best : 1))
}
slow_project 0.078
guess=$((sweep_ms / $(probe_ms 1 4) + 2))
slow_project "$(sweep_end "$guess")"
case_ms=$(probe_ms $((guess - 3)) "$guess")
cases_wanted=$((sweep_ms / case_ms + 2))
[ "$cases_wanted" -ge "$guess" ] || cases_wanted=$guess
slow_project "$(sweep_end "$cases_wanted")"
slow_cases=$(case_count "$work/slow.prj")
[ "${slow_cases:-0}" -eq "$cases_wanted" ] || fail "the slow project has ${slow_cases:-no} cases, not $cases_wanted"
cluster_log "one of the fastest slow cases takes $case_ms ms on one core: the time-limit project has $slow_cases cases"

# 2. Submitted first, so that its minute runs while the other checks do.
ZELMORA_CLI=$cli ZELMORA_OUT=$work/limit \
    sbatch --wait --parsable --array=0-0 --time=1 --cpus-per-task=1 \
    --output="$work/logs/limit-%A_%a.log" examples/slurm-array.sh "$work/slow.prj" "$slow_cases" \
    >"$work/logs/limit.sbatch" 2>&1 &
limit_client=$!
background+=("$limit_client")

# The single run the time-limited shard is compared with, on the cores the task leaves free.
"$cli" run "$work/slow.prj" --out "$work/limit-single" --jobs $((all_cores > 2 ? all_cores - 2 : 1)) \
    --quiet >/dev/null 2>"$work/logs/limit-single.log" &
limit_reference=$!
background+=("$limit_reference")

# 1. The example as the README shows it, one CPU a task here (a node of two CPUs must hold it).
project=examples/double-barrier.prj
cases=$(case_count "$project")
per_task=$((all_cores >= 8 ? 2 : 1))
"$cli" run "$project" --out "$work/whole-single" --quiet >/dev/null
whole_start=$(date +%s)
whole_job=$(ZELMORA_CLI=$cli ZELMORA_OUT=$work/whole \
    sbatch --wait --parsable --array=0-3 --cpus-per-task="$per_task" \
    --output="$work/logs/whole-%A_%a.log" examples/slurm-array.sh "$project" "$cases") \
    || fail "the array on $project failed (logs in $work/logs)"
whole_job=${whole_job%%;*}
same_as_one_run "$work/whole-single" "$work/whole"
parts=$(find "$work/whole" -name '*-summary-cases-*.csv' | wc -l)
[ "$parts" -eq 4 ] || fail "expected the 4 tasks' summary parts, found $parts"
cluster_log "ok: job $whole_job, 4 tasks x $per_task CPUs over $cases cases in" \
    "$(seconds_since "$whole_start") s; $work/whole holds one run's $(find "$work/whole-single" -type f | wc -l) files byte for byte, plus 4 summary parts"

limit_rc=0
wait "$limit_client" || limit_rc=$?
limit_job=$(head -1 "$work/logs/limit.sbatch")
limit_job=${limit_job%%;*}
[[ "$limit_job" =~ ^[0-9]+$ ]] || fail "sbatch said: $(cat "$work/logs/limit.sbatch")"
# sbatch --wait can return while the controller still shows the task COMPLETING (its processes
# being reaped); its final state follows within seconds.
for _ in $(seq 1 60); do
    read -r state runtime < <(task_states "$limit_job") || true
    [ "${state:-}" = COMPLETING ] || break
    sleep 0.5
done
[ "${state:-}" = TIMEOUT ] || fail "the time-limited task ended as ${state:-unknown}, not TIMEOUT"
log=$work/logs/limit-${limit_job}_0.log
last=$(tail -n 1 "$log")
[[ "$last" == "zelmora-cli: stopped after "*"; still to run: cases "* ]] ||
    fail "the task's log does not end by naming the cases still to run; its last lines:$(printf '\n%s' "$(tail -5 "$log")")"
remaining=$(sed -n 's/.*; still to run: cases \([0-9, -]*\) (run them.*/\1/p' <<<"$last")
[ -n "$remaining" ] || fail "no cases named in: $last"
cp -r "$work/limit" "$work/limit-at-stop"

# Submitting the named cases again into the same folder, while the single run may still go on.
resume_cpus=$((all_cores <= 4 ? all_cores : (all_cores / 2 > 8 ? 8 : all_cores / 2)))
IFS=', ' read -r -a ranges <<<"$remaining"
resume_start=$(date +%s)
(
    for r in "${ranges[@]}"; do
        [[ "$r" == *-* ]] || r=$r-$r
        sbatch --wait --parsable --cpus-per-task="$resume_cpus" --output="$work/logs/resume-$r.log" \
            --wrap="exec '$cli' run '$work/slow.prj' --out '$work/limit' --cases $r --jobs $resume_cpus" \
            >/dev/null || exit 1
    done
) &
resume_client=$!
background+=("$resume_client")

wait "$limit_reference" || fail "the single run of the slow project failed"

# At the stop the folder held exactly the finished cases' files, byte for byte, and their rows.
declare -A left=()
for r in "${ranges[@]}"; do
    for k in $(seq "${r%-*}" "${r#*-}"); do left[$k]=1; done
done
finished=0
for k in $(seq 1 "$slow_cases"); do
    f=slow$k.zel
    if [ -n "${left[$k]:-}" ]; then
        [ ! -e "$work/limit-at-stop/$f" ] || fail "$f of case $k, still to run, was left in the folder"
    else
        cmp -s "$work/limit-single/$f" "$work/limit-at-stop/$f" ||
            fail "finished case $k: $f differs from the single run's or is missing"
        finished=$((finished + 1))
    fi
done
[ "$finished" -ge 1 ] || fail "the task finished no case before its time limit"
[ "${#left[@]}" -ge 1 ] || fail "the time limit left no case to run"
if [ -n "${left[1]:-}" ]; then
    [ ! -e "$work/limit-at-stop/slow.zel" ] || fail "the series header was written without case 1"
else
    cmp -s "$work/limit-single/slow.zel" "$work/limit-at-stop/slow.zel" || fail "the series header differs"
fi
[ ! -e "$work/limit-at-stop/slow-summary.csv" ] || fail "a stopped shard wrote the whole summary"
parts=("$work"/limit-at-stop/slow-summary-cases-*.csv)
if [ "${#parts[@]}" -ne 1 ] || [ ! -f "${parts[0]}" ]; then
    fail "the stopped task did not leave one summary part"
fi
cmp -s "${parts[0]}" <(awk -F, -v left=" ${!left[*]} " 'NR == 1 || index(left, " " $1 " ") == 0' \
    "$work/limit-single/slow-summary.csv") ||
    fail "the summary part $(basename "${parts[0]}") is not the single run's rows of the finished cases"
n_files=$(find "$work/limit-at-stop" -type f | wc -l)
[ "$n_files" -eq $((finished + 1 + (${left[1]:-0} == 1 ? 0 : 1))) ] ||
    fail "the folder held $n_files files at the stop, not the finished cases' and one summary part"
cluster_log "ok: job $limit_job reached its time limit after $runtime (sbatch --wait exit status" \
    "$limit_rc) with $finished of $slow_cases cases finished, their files and summary rows kept" \
    "byte for byte; its log's last line: $last"

wait "$resume_client" || fail "a job running the named cases again failed (logs in $work/logs)"
same_as_one_run "$work/limit-single" "$work/limit"
cluster_log "ok: cases $remaining submitted again ($(seconds_since "$resume_start") s, $resume_cpus CPUs):" \
    "the folder now holds one run's $(find "$work/limit-single" -type f | wc -l) files byte for byte, whole summary included"
cluster_log "all checks passed in $(seconds_since "$start") s"
