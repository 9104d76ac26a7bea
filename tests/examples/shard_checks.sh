# shellcheck shell=bash disable=SC2034 # its variables are for the tests that source it
# Sourced by the tests of the examples that run shares: the list they convert and the checks that
# the shares together leave what one run over the list leaves. Each test sets `failed=1` through
# fail and exits with it.
failed=0
fail() { echo "$*"; failed=1; }

# make_list: pictures under in/ and a NUL-separated list of them in `list` holding what a share must
# not judge on its own: a missing file, a name given twice, two sources of one output name, names
# with a blank and with letters beyond ASCII, in no sorted order; 7 positions.
make_list()
{
    mkdir -p in/sub "in/é"
    convert -size 64x48 gradient:red-blue in/a.jpg
    convert -size 30x60 gradient:green-yellow "in/b c.png"
    convert -size 50x50 gradient:orange-purple "in/é/ü.jpg"
    convert -size 70x20 gradient:white-black in/sub/a.png
    convert -size 40x40 gradient:cyan-navy in/z.gif
    printf '%s\0' in/z.gif "in/é/ü.jpg" in/missing.jpg "$PWD/in/b c.png" in/sub/a.png in/a.jpg in/z.gif >list
}

# The two namings each test runs: numbered PNG files, and JPEG files under their sources' names
# (whose bytes must match too).
namings=("--format=png --rename=img_###" "--format=jpg --no-rename")

# outputs FOLDER: the names in FOLDER but the records the shares keep beside their outputs.
outputs()
{
    (cd "$1" && ls -A) | { grep -v '^\.kestrova-share-[0-9]*-of-[0-9]*\.manifest$' || true; }
}

# same_outputs ONE SHARES: both folders hold the same names, each with the same pixels (and bytes
# for JPEG); at least one.
same_outputs()
{
    local names
    names=$(outputs "$1")
    [ -n "$names" ] || fail "no outputs in $1"
    [ "$names" = "$(outputs "$2")" ] || fail "$2 holds other names than $1: $(outputs "$2")"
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
    { grep -h '^kestrova-batch: not converted: ' "$1" || true; } | sed "s|$2/|OUT/|g" | sort
}

# same_totals PROGRESS SHARES ONE_TOTALS ONE_STATUS FAILED_SHARES: the shares' JSON progress against
# the one run's totals line and exit status; FAILED_SHARES is how many shares did not end with 0,
# which must be those that did not convert every file ("-" where that is not known).
same_totals()
{
    python3 - "$@" <<'PY' || failed=1
import json, sys
progress, shares, one_totals, one_status, failed_shares = sys.argv[1:]
shares = int(shares)
events = [json.loads(line) for line in open(progress, encoding="utf-8")]
totals = [e for e in events if e["event"] == "totals"]
finished = [e for e in events if e["event"] == "finished"]
converted = sum(t["converted"] for t in totals)
not_converted = sum(t["failed"] + t["skipped"] for t in totals)
failing_shares = {(e["position"] - 1) % shares for e in finished if e["outcome"] != "converted"}
checks = [
    (len(totals) == shares, f"{shares} totals"),
    (sorted(e["position"] for e in finished) == list(range(1, 8)), "every position finished once"),
    (one_totals == f"Succeeds:{converted}, Fails:{not_converted}", f"{one_totals} against {converted}/{not_converted}"),
    (one_status == "1" and failed_shares in ("-", str(len(failing_shares))), f"status {one_status}, {failed_shares}"),
]
for ok, what in checks:
    if not ok:
        print("totals:", what)
sys.exit(0 if all(ok for ok, _ in checks) else 1)
PY
}

# remove_share PROGRESS K N: removes the files that share K of N wrote, by its JSON progress (at
# least one).
remove_share()
{
    local names
    names=$(python3 - "$@" <<'PY'
import json, sys
progress, share, shares = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for line in open(progress, encoding="utf-8"):
    event = json.loads(line)
    if event["event"] == "finished" and (event["position"] - 1) % shares == share - 1:
        print("\n".join(event["written"]))
PY
)
    [ -n "$names" ] || fail "share $2 wrote nothing"
    while IFS= read -r name; do
        [ -z "$name" ] || rm -- "$name"
    done <<<"$names"
}

# missing_positions CHECK_OUTPUT: the list positions whose outputs kestrova-batch --check named as
# missing, in order, each followed by a blank.
missing_positions()
{
    { grep -o '(list position [0-9]*:' "$1" || true; } | grep -o '[0-9]*' | sort -n | tr '\n' ' '
}

# one_run NAMING...: the list converted by one run into one/, its stdout in one.out, its status in
# one_status and its reasons in one.reasons.
one_run()
{
    rm -rf one
    set +e
    "$KESTROVA_BATCH" --defaults --fit 32x32 "$@" -o "$PWD/one" --overwrite no --files-from list --null \
        >one.out 2>one.err
    one_status=$?
    set -e
    reasons one.err "$PWD/one" >one.reasons
    [ -s one.reasons ] || fail "no file failed in the one run"
}

# skip WHY: the test cannot run here; skipped (77) unless the engines are required
# (KESTROVA_REQUIRE_ENGINES set, as .ci/run does), when it fails.
skip()
{
    echo "$*"
    [ -n "${KESTROVA_REQUIRE_ENGINES:-}" ] && exit 1
    exit 77
}

# needs PROGRAM...: every program there, or the test is skipped.
needs()
{
    local program
    for program in "$@"; do
        command -v "$program" >/dev/null || skip "$program is not installed (scripts/ensure-engine-deps installs it)"
    done
}

# The daemons a test started, by process id; wait_until gives up when one of them has ended.
daemons=()

# wait_until SECONDS COMMAND...: runs COMMAND until it succeeds; false when SECONDS pass first or a
# daemon ended.
wait_until()
{
    local deadline=$((SECONDS + $1)) pid
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        for pid in "${daemons[@]}"; do
            kill -0 "$pid" 2>/dev/null || return 1
        done
        sleep 0.1
    done
}

# stop_daemons: ends every daemon of the test and waits until each has.
stop_daemons()
{
    local pid
    for pid in "${daemons[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    daemons=()
}
