#!/bin/bash
# examples/parallel-shards.sh runs three shares of a list through GNU parallel on this machine,
# once under LANG=C and once under LANG=C.UTF-8, and each time the shares leave what one run over
# the list leaves: the same names, the same pixels, the same bytes for JPEG (PNG stores a time),
# the same reasons and totals that add up to the one run's (see shard_checks.sh for the list).
# Its closing check names the one output the list cannot have; run again without the outputs of
# the second share, it puts them back as they were. A share count that is no whole number from 1
# is refused before anything runs.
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
        # GNU parallel takes a share that failed a file for one that converted all (it is not run again); the
        # example's 1 is its check's, which finds the output of the missing file missing.
        [ "$shares_status" = 1 ] || fail "the example ended with $shares_status"
        same_totals "progress-$lang" 3 "$(tail -n 1 one.out)" "$one_status" -
        reasons "shares-$lang.err" "$work/shares-$lang" | diff one.reasons - || fail "other reasons"
        [ "$(missing_positions "shares-$lang.err")" = "3 " ] ||
            fail "the check named positions $(missing_positions "shares-$lang.err")"
    done

    remove_share progress-C.UTF-8 2 3
    again_status=0
    # shellcheck disable=SC2086
    "$examples/parallel-shards.sh" list 3 : --defaults --fit 32x32 $naming -o "$work/shares-C.UTF-8" \
        --overwrite no >progress.again 2>shares.again.err || again_status=$?
    [ "$again_status" = "$shares_status" ] || fail "run again, the example ended with $again_status"
    same_outputs one shares-C.UTF-8
done

for shards in 0 abc 03 ''; do
    status=0
    "$examples/parallel-shards.sh" list "$shards" : --defaults -o "$work/refused" --overwrite no >refused.out 2>&1 ||
        status=$?
    if [ "$status" != 2 ] || ! grep -q "SHARDS \"$shards\" is not a whole number from 1" refused.out; then
        fail "a share count of \"$shards\": status $status, $(cat refused.out)"
    fi
    [ ! -e refused ] || fail "a share count of \"$shards\" wrote outputs"
done
exit $failed
