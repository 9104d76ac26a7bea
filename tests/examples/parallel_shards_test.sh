#!/bin/bash
# examples/parallel-shards.sh runs three shares of a list through GNU parallel on this machine,
# once under LANG=C and once under LANG=C.UTF-8, and each time the shares leave what one run over
# the list leaves: the same names, the same pixels, the same bytes for JPEG (PNG stores a time),
# the same reasons and totals that add up to the one run's. The list holds what a share must not
# judge on its own: a missing file, a name given twice, two sources of one output name, names with
# a blank and with letters beyond ASCII, in no sorted order.
# usage: parallel_shards_test.sh EXAMPLES_FOLDER KESTROVA_BATCH
set -euo pipefail
examples=$1
export KESTROVA_BATCH=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME=$work XDG_CONFIG_HOME=$work/config
unset LC_ALL
failed=0
fail() { echo "$*"; failed=1; }

mkdir -p in/sub "in/é"
convert -size 64x48 gradient:red-blue in/a.jpg
convert -size 30x60 gradient:green-yellow "in/b c.png"
convert -size 50x50 gradient:orange-purple "in/é/ü.jpg"
convert -size 70x20 gradient:white-black in/sub/a.png
convert -size 40x40 gradient:cyan-navy in/z.gif
printf '%s\0' in/z.gif "in/é/ü.jpg" in/missing.jpg "$work/in/b c.png" in/sub/a.png in/a.jpg in/z.gif >list

# same_outputs ONE SHARES: both folders hold the same names, each with the same pixels (and bytes
# for JPEG); at least one.
same_outputs()
{
    local names
    names=$(cd "$1" && ls -A)
    [ -n "$names" ] || fail "no outputs in $1"
    [ "$names" = "$(cd "$2" && ls -A)" ] || fail "$2 holds other names than $1: $(cd "$2" && ls -A)"
    while IFS= read -r name; do
        [ "$(identify -format '%#\n' "$1/$name")" = "$(identify -format '%#\n' "$2/$name")" ] || fail "$name: other pixels"
        if [[ $name == *.jpg ]]; then
            cmp -s "$1/$name" "$2/$name" || fail "$name: other bytes"
        fi
    done <<<"$names"
}

# reasons STDERR OUTPUT_FOLDER: the lines naming files not converted, with the output folder as OUT.
reasons()
{
    { grep '^kestrova-batch: not converted: ' "$1" || true; } | sed "s|$2/|OUT/|g" | sort
}

# Checks the shares' JSON progress against the one run's totals line and exit status (GNU
# parallel's status counts the shares that did not convert every file).
same_totals()
{
    python3 - "$@" <<'PY' || failed=1
import json, sys
progress, one_totals, one_status, shares_status = sys.argv[1:]
events = [json.loads(line) for line in open(progress, encoding="utf-8")]
totals = [e for e in events if e["event"] == "totals"]
finished = [e for e in events if e["event"] == "finished"]
converted = sum(t["converted"] for t in totals)
not_converted = sum(t["failed"] + t["skipped"] for t in totals)
failing_shares = {(e["position"] - 1) % 3 for e in finished if e["outcome"] != "converted"}
checks = [
    (len(totals) == 3, "three totals"),
    (sorted(e["position"] for e in finished) == list(range(1, 8)), "every position finished once"),
    (one_totals == f"Succeeds:{converted}, Fails:{not_converted}", f"{one_totals} against {converted}/{not_converted}"),
    (one_status == "1" and int(shares_status) == len(failing_shares), f"status {one_status}, {shares_status}"),
]
for ok, what in checks:
    if not ok:
        print("totals:", what)
sys.exit(0 if all(ok for ok, _ in checks) else 1)
PY
}

for naming in "--format=png --rename=img_###" "--format=jpg --no-rename"; do
    rm -rf one shares-*
    # shellcheck disable=SC2086 # the words of $naming are options
    set +e
    "$KESTROVA_BATCH" --defaults --fit 32x32 $naming -o "$work/one" --overwrite no --files-from list --null \
        >one.out 2>one.err
    one_status=$?
    set -e
    reasons one.err "$work/one" >one.reasons
    [ -s one.reasons ] || fail "no file failed in the one run"
    for lang in C C.UTF-8; do
        set +e
        # shellcheck disable=SC2086
        LANG=$lang "$examples/parallel-shards.sh" list 3 : --defaults --fit 32x32 $naming -o "$work/shares-$lang" \
            --overwrite no >"progress-$lang" 2>"shares-$lang.err"
        shares_status=$?
        set -e
        echo "$naming, LANG=$lang"
        same_outputs one "shares-$lang"
        same_totals "progress-$lang" "$(tail -n 1 one.out)" "$one_status" "$shares_status"
        reasons "shares-$lang.err" "$work/shares-$lang" | diff one.reasons - || fail "other reasons"
    done
done
exit $failed
