#!/bin/bash
# A Slurm array job: array task K of N converts share K/N of a list with kestrova-batch, each task
# on the CPUs Slurm gives it (kestrova-batch reads its affinity mask and cgroup for --jobs).
# Untested here: the project's tests only check this file's shell syntax (bash -n).
#
# usage: sbatch --array=1-N examples/slurm-shards.sbatch LIST OUTPUT-FOLDER [KESTROVA-BATCH-OPTION...]
# The array must run from 1 (the task id is the share's number) and have no gaps; LIST holds the
# files NUL-separated (find ... -print0) as every node sees them, on a shared file system, and
# OUTPUT-FOLDER is a full path there. Each task's JSON progress goes to kestrova-shard-K.jsonl.
#SBATCH --job-name=kestrova-shards
#SBATCH --array=1-8
#SBATCH --cpus-per-task=4
#SBATCH --mem-per-cpu=1500M
#SBATCH --output=kestrova-shard-%a.jsonl
#SBATCH --error=kestrova-shard-%a.err
set -euo pipefail
list=$1
output=$2
shift 2
exec kestrova-batch --files-from "$list" --null \
    --shard "${SLURM_ARRAY_TASK_ID}/${SLURM_ARRAY_TASK_COUNT}" \
    -o "$output" --overwrite no --progress=jsonl "$@"
