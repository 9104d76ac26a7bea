#!/bin/bash
# A Slurm array job: array task K of N converts share K/N of a list with kestrova-batch, each task
# on the CPUs Slurm gives it (kestrova-batch reads its affinity mask and cgroup for --jobs).
#
# usage: sbatch --array=1-N examples/slurm-shards.sbatch LIST OUTPUT-FOLDER PLAN-ID [KESTROVA-BATCH-OPTION...]
# The array must run from 1 (the task id is the share's number) and have no gaps; LIST holds the
# files NUL-separated (find ... -print0) as every node sees them, on a shared file system, and
# OUTPUT-FOLDER is a full path there. PLAN-ID is what kestrova-batch --plan-id prints for the list
# and the same options (with -o OUTPUT-FOLDER --overwrite no, which every task adds): a task that
# reads another list or has other settings is then refused instead of converting other files. The
# options must hold --settings FILE or --defaults. Each task's JSON progress goes to
# kestrova-shard-K.jsonl.
#
# example:
#   plan=$(kestrova-batch --plan-id --settings web.opf -o /shared/web --overwrite no \
#          --files-from /shared/photos.list --null)
#   sbatch --array=1-8 examples/slurm-shards.sbatch /shared/photos.list /shared/web "$plan" --settings web.opf
#SBATCH --job-name=kestrova-shards
#SBATCH --array=1-8
#SBATCH --cpus-per-task=4
#SBATCH --mem-per-cpu=1500M
#SBATCH --output=kestrova-shard-%a.jsonl
#SBATCH --error=kestrova-shard-%a.err
set -euo pipefail
list=$1
output=$2
plan=$3
shift 3
exec kestrova-batch --files-from "$list" --null \
    --shard "${SLURM_ARRAY_TASK_ID}/${SLURM_ARRAY_TASK_COUNT}" --plan-id "$plan" \
    -o "$output" --overwrite no --progress=jsonl "$@"
