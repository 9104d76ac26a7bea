#!/bin/bash
# A Slurm array job: array task K converts share K of N of a list with kestrova-batch, each task on
# the CPUs Slurm gives it (kestrova-batch reads its affinity mask and cgroup for --jobs).
#
# usage: sbatch --array=1-N examples/slurm-shards.sbatch N LIST OUTPUT-FOLDER PLAN-ID [KESTROVA-BATCH-OPTION...]
# N is the number of shares and the task id the share's number (from 1), so that one task can be
# run again alone: sbatch --array=K with the same N and arguments (the job's own --array, below,
# is only a default). A task can be run again at any time, requeued by Slurm or by hand: it
# converts what its share is missing and keeps what it left (exit 0), never writing over another
# share's files. LIST holds the files NUL-separated (find ... -print0) as every node sees them, on
# a shared file system, and OUTPUT-FOLDER is a full path there. PLAN-ID is what kestrova-batch
# --plan-id prints for the list and the same options (with -o OUTPUT-FOLDER --overwrite no, which
# every task adds): a task that reads another list or has other settings is then refused instead of
# converting other files. The options must hold --settings FILE or --defaults. Each task's JSON
# progress goes to kestrova-shard-K.jsonl.
#
# example:
#   plan=$(kestrova-batch --plan-id --settings web.opf -o /shared/web --overwrite no \
#          --files-from /shared/photos.list --null)
#   sbatch --array=1-8 examples/slurm-shards.sbatch 8 /shared/photos.list /shared/web "$plan" --settings web.opf
# then, once the tasks have ended, name every output still missing (exit 0 when none is), and run
# the share of each again (list position P is share ((P - 1) mod 8) + 1), here the third:
#   kestrova-batch --check --settings web.opf -o /shared/web --overwrite no \
#       --files-from /shared/photos.list --null
#   sbatch --array=3 examples/slurm-shards.sbatch 8 /shared/photos.list /shared/web "$plan" --settings web.opf
#SBATCH --job-name=kestrova-shards
#SBATCH --array=1-8
#SBATCH --cpus-per-task=4
#SBATCH --mem-per-cpu=1500M
#SBATCH --requeue
#SBATCH --output=kestrova-shard-%a.jsonl
#SBATCH --error=kestrova-shard-%a.err
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: sbatch --array=1-N $0 N LIST OUTPUT-FOLDER PLAN-ID [KESTROVA-BATCH-OPTION...]" >&2; exit 2; }
shares=$1
list=$2
output=$3
plan=$4
shift 4
exec kestrova-batch --files-from "$list" --null \
    --shard "${SLURM_ARRAY_TASK_ID}/${shares}" --plan-id "$plan" \
    -o "$output" --overwrite no --progress=jsonl "$@"
