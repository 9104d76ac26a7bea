#!/bin/sh
# Converts the files of a list in SHARDS shares with GNU parallel, one kestrova-batch a share, on
# this machine or spread over machines reached by ssh. Every share plans the whole list, so the
# shares together write what one run over the list writes: the same names, numbers and pixels.
#
# usage: parallel-shards.sh LIST SHARDS SSHLOGINS [KESTROVA-BATCH-OPTION...]
#   LIST       the files, NUL-separated (find ... -print0), named as every machine sees them
#   SHARDS     how many shares, a whole number from 1
#   SSHLOGINS  GNU parallel's -S: ":" for this machine alone, ":,host1,host2" for this one and two
#              more (each runs one share at a time, converting with all the CPUs it may use)
# The options go to every share; give the output folder as a full path (-o "$PWD/web") and the
# overwrite answer (--overwrite no|keep-both), as no share can ask. Every machine needs
# kestrova-batch, the list and the pictures at the same paths (a shared file system) and the same
# current folder. KESTROVA_BATCH names the program (default: kestrova-batch on each machine's PATH).
# This machine needs it too: it prints the plan's id (--plan-id) that every share must have, so
# that a share that reads another list or has other settings is refused instead of converting
# other files, and it checks at the end that every planned output is there (--check). The options
# must hold --settings FILE or --defaults, as the stored settings of each machine's desktop
# program may differ.
#
# A share that ends with 1 has converted every file it could and named the others on standard
# error; any other failure (its machine went away, it was killed or refused) runs it again, up to 3
# times, on another machine where there is one. A share can be run again at any time: it converts
# what it is missing and keeps what it left, so the script can itself be run again with the same
# arguments to finish a run.
#
# The JSON progress of every share comes out on standard output, a share's lines together once it
# ends (those of its last try); the check's lines, naming the outputs still missing, go to standard
# error. The exit status is GNU parallel's, how many shares failed otherwise at their last try, or
# else the check's: 0 when every planned output is there, 1 when one is missing.
#
# example:
#   find photos -name '*.jpg' -print0 >photos.list
#   examples/parallel-shards.sh photos.list 6 :,host1,host2 --settings web.opf -o "$PWD/web" \
#       --overwrite no >progress.jsonl
set -eu
usage="usage: $0 LIST SHARDS SSHLOGINS [KESTROVA-BATCH-OPTION...]"
[ $# -ge 3 ] || { echo "$usage" >&2; exit 2; }
list=$1
shards=$2
sshlogins=$3
shift 3
case $shards in
    '' | *[!0-9]* | 0*) echo "$0: SHARDS \"$shards\" is not a whole number from 1" >&2; echo "$usage" >&2; exit 2 ;;
esac
batch=${KESTROVA_BATCH:-kestrova-batch}
plan=$("$batch" --plan-id --files-from "$list" --null "$@")
status=0
# -q passes every word to the remote shell as it is, spaces and quotes included.
parallel --will-cite -q -j1 -S "$sshlogins" --retries 3 --workdir "$PWD" \
    sh -c '"$@"; status=$?; [ "$status" -ne 1 ] || status=0; exit "$status"' sh \
    "$batch" --files-from "$list" --null --shard "{}/$shards" --plan-id "$plan" --progress=jsonl "$@" \
    ::: $(seq 1 "$shards") || status=$?
"$batch" --check --files-from "$list" --null "$@" >&2 || [ "$status" -ne 0 ] || status=1
exit "$status"
