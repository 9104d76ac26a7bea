#!/usr/bin/env bash
# File list benchmark: 100,000 rows sorted by each column, next to `sort -V` over the same paths,
# then the list control scrolled through and 10,000 rows added. Usage: bench/filelist/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DKESTROVA_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" --target kestrova-bench-file-list >/dev/null
BENCH="$BUILD_DIR/bench/filelist/kestrova-bench-file-list"

NAMES=$(mktemp "${TMPDIR:-/tmp}/kestrova-list-bench-XXXXXX")
trap 'rm -f "$NAMES"' EXIT
"$BENCH" names "$NAMES"

# Whole processes: making the rows alone is the baseline to subtract from each sort.
hyperfine --warmup 1 --runs 10 --export-markdown /dev/stdout \
  "$BENCH make" "$BENCH sort 0" "$BENCH sort 1" "$BENCH sort 2" "$BENCH sort 3" \
  "sort -V $NAMES"

# The sort alone, timed inside the process, and the list control at work.
for column in 0 1 2 3; do "$BENCH" sort "$column"; done
QT_QPA_PLATFORM=offscreen "$BENCH" list
