#!/usr/bin/env bash
# Loader benchmark: makes COUNT (default 10,000) small images in one folder, then reads them with
# the loading worker and with ImageMagick's own `identify -ping` in one process each, and prints
# files per second for both. Usage: bench/loader/run.sh [COUNT]
set -euo pipefail
cd "$(dirname "$0")/../.."
COUNT=${1:-10000}
BUILD_DIR=${BUILD_DIR:-build}
IDENTIFY=/usr/bin/identify-im6.q16
CONVERT=/usr/bin/convert-im6.q16

cmake -S . -B "$BUILD_DIR" -DKESTROVA_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" --target kestrova-bench-loader >/dev/null
LOADER="$BUILD_DIR/bench/loader/kestrova-bench-loader"

CORPUS=$(mktemp -d "${TMPDIR:-/tmp}/kestrova-loader-bench-XXXXXX")
trap 'rm -rf "$CORPUS"' EXIT

# A dozen distinct small images in the common formats, copied round-robin to COUNT files.
SEEDS="$CORPUS/seeds"
mkdir -p "$SEEDS" "$CORPUS/images"
i=0
for ext in jpg png gif bmp tif; do
  for size in 64x48 120x90 32x32; do
    "$CONVERT" -size "$size" "gradient:#$(printf '%02x' $((i * 20 % 256)))4080-#ffd0$(printf '%02x' $((i * 17 % 256)))" \
      "$SEEDS/seed$i.$ext"
    i=$((i + 1))
  done
done
mapfile -t seeds < <(ls "$SEEDS"/*)
for ((n = 0; n < COUNT; n++)); do
  seed=${seeds[$((n % ${#seeds[@]}))]}
  cp "$seed" "$CORPUS/images/img$(printf '%05d' "$n").${seed##*.}"
done
sync

seconds() { /usr/bin/time -f '%e' "$@" 2>&1 >/dev/null | tail -n 1; }
rate() { awk -v n="$COUNT" -v s="$1" 'BEGIN { printf "%.0f", (s > 0 ? n / s : 0) }'; }

# One warm-up of each so that both read the files from the page cache.
"$LOADER" "$CORPUS/images" >/dev/null
"$IDENTIFY" -ping "$CORPUS/images"/* >/dev/null

loader_s=$(seconds "$LOADER" "$CORPUS/images")
identify_s=$(seconds "$IDENTIFY" -ping "$CORPUS/images"/*)
printf '%-28s %8s s  %8s files/s\n' "loader (whole process)" "$loader_s" "$(rate "$loader_s")"
printf '%-28s %8s s  %8s files/s\n' "identify -ping (one process)" "$identify_s" "$(rate "$identify_s")"
