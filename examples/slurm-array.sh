#!/usr/bin/env bash
# A Slurm job array that runs the cases of one project in shards, one shard per array task.
# All tasks write into one results folder; the task that holds case 1 writes the series' header
# file, and the last task to finish also writes each graph's whole summary.
#
#   sbatch --array=0-3 examples/slurm-array.sh examples/double-barrier.prj 31
#
# Arguments: the project and its number of cases (`zelmora-cli info` prints it as "Total: (1/C)").
# A task that reaches its time limit gets SIGTERM: it keeps the files of its finished cases and
# its log's last line names the cases still to run (submit them again with --cases).
#SBATCH --job-name=zelmora
#SBATCH --cpus-per-task=8
#SBATCH --time=01:00:00
#SBATCH --output=zelmora-%A_%a.log
set -euo pipefail

project=${1:?usage: sbatch --array=0-(T-1) slurm-array.sh PROJECT.prj CASES}
cases=${2:?the number of cases of the project}
cli=${ZELMORA_CLI:-build/batch/zelmora-cli}
out=${ZELMORA_OUT:-${project%.prj}-results}

tasks=${SLURM_ARRAY_TASK_COUNT:?run this through sbatch --array}
task=$((SLURM_ARRAY_TASK_ID - ${SLURM_ARRAY_TASK_MIN:-0}))
per=$(((cases + tasks - 1) / tasks))
first=$((task * per + 1))
last=$((first + per - 1))
[ "$last" -gt "$cases" ] && last=$cases
[ "$first" -gt "$cases" ] && exit 0  # more tasks than cases

exec "$cli" run "$project" --out "$out" --cases "$first-$last" --jobs "${SLURM_CPUS_PER_TASK:-1}"
