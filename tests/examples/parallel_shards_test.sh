#!/bin/bash
# examples/parallel-shards.sh runs three shares of a list through GNU parallel on this machine,
# once under LANG=C and once under LANG=C.UTF-8, and each time the shares leave what one run over
# the list leaves: the same names, the same pixels, the same bytes for JPEG (PNG stores a time),
# the same reasons and totals that add up to the one run's (see shard_checks.sh for the list).
# usage: parallel_shards_test.sh EXAMPLES_FOLDER KESTROVA_BATCH
set -euo pipefail
examples=$1
export KESTROVA_BATCH=$2
checks=$(dirname "$(readlink -f "$0")")/shard_checks.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME=$work XDG_CONFIG_HOME=$work/config
unset LC_ALL
# shellcheck source-path=SCRIPTDIR source=shard_checks.sh
source "$checks"
make_list

for naming in "${namings[@]}"; do
    # shellcheck disable=SC2086 # the words of $naming are options
    one_run $naming
    for lang in C C.UTF-8; do
        rm -rf "shares-$lang"
        set +e
        # shellcheck disable=SC2086
        LANG=$lang "$examples/parallel-shards.sh" list 3 : --defaults --fit 32x32 $naming -o "$work/shares-$lang" \
            --overwrite no >"progress-$lang" 2>"shares-$lang.err"
        shares_status=$?
        set -e
        echo "$naming, LANG=$lang"
        same_outputs one "shares-$lang"
        same_totals "progress-$lang" 3 "$(tail -n 1 one.out)" "$one_status" "$shares_status"
        reasons "shares-$lang.err" "$work/shares-$lang" | diff one.reasons - || fail "other reasons"
    done
done
exit $failed
