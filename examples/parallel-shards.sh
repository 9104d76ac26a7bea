#!/bin/sh
# Converts the files of a list in SHARDS shares with GNU parallel, one kestrova-batch a share, on
# this machine or spread over machines reached by ssh. Every share plans the whole list, so the
# shares together write what one run over the list writes: the same names, numbers and pixels.
#
# usage: parallel-shards.sh LIST SHARDS SSHLOGINS [KESTROVA-BATCH-OPTION...]
#   LIST       the files, NUL-separated (find ... -print0), named as every machine sees them
#   SHARDS     how many shares
#   SSHLOGINS  GNU parallel's -S: ":" for this machine alone, ":,host1,host2" for this one and two
#              more (each runs one share at a time, converting with all the CPUs it may use)
# The options go to every share; give the output folder as a full path (-o "$PWD/web") and the
# overwrite answer (--overwrite no|yes), as no share can ask. Every machine needs kestrova-batch,
# the list and the pictures at the same paths (a shared file system) and the same current folder.
# KESTROVA_BATCH names the program (default: kestrova-batch on each machine's PATH). This machine
# needs it too: it prints the plan's id (--plan-id) that every share must have, so that a share
# that reads another list or has other settings is refused instead of converting other files.
# The options must hold --settings FILE or --defaults, as the stored settings of each machine's
# desktop program may differ.
#
# The JSON progress of every share comes out on standard output, a share's lines together once it
# ends; the exit status is GNU parallel's: how many shares did not convert all their files.
#
# example:
#   find photos -name '*.jpg' -print0 >photos.list
#   examples/parallel-shards.sh photos.list 6 :,host1,host2 --settings web.opf -o "$PWD/web" \
#       --overwrite no >progress.jsonl
set -eu
[ $# -ge 3 ] || { echo "usage: $0 LIST SHARDS SSHLOGINS [KESTROVA-BATCH-OPTION...]" >&2; exit 2; }
list=$1
shards=$2
sshlogins=$3
shift 3
batch=${KESTROVA_BATCH:-kestrova-batch}
plan=$("$batch" --plan-id --files-from "$list" --null "$@")
# -q passes every word to the remote shell as it is, spaces and quotes included.
exec parallel --will-cite -q -j1 -S "$sshlogins" --workdir "$PWD" \
    "$batch" --files-from "$list" --null --shard "{}/$shards" --plan-id "$plan" --progress=jsonl "$@" \
    ::: $(seq 1 "$shards")
