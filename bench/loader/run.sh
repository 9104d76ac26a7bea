#!/usr/bin/env bash
# Loader benchmark: makes COUNT (default 10,000) small images in one folder, then reads them with
# the loading worker, decoding in worker processes and in its own process, and with ImageMagick's
# own `identify -ping`, one process each, ROUNDS times (default 5) in a rotating order. Prints each
# round, the medians and the ratios of each round's pairs: the machine it runs on is shared, and
# only figures taken side by side compare. Usage: bench/loader/run.sh [COUNT] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
COUNT=${1:-10000}
ROUNDS=${2:-5}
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
run() {
  case "$1" in
    workers) seconds "$LOADER" "$CORPUS/images" ;;
    in-process) KESTROVA_DECODE=in-process seconds "$LOADER" "$CORPUS/images" ;;
    identify) seconds "$IDENTIFY" -ping "$CORPUS/images"/* ;;
  esac
}

# One warm-up of each so that all read the files from the page cache.
tools=(workers in-process identify)
for tool in "${tools[@]}"; do run "$tool" >/dev/null; done

declare -A took
printf '%-6s %10s %10s %10s %12s %12s\n' round workers in-process identify workers/ident workers/in-p
for ((r = 0; r < ROUNDS; r++)); do
  for ((t = 0; t < ${#tools[@]}; t++)); do
    tool=${tools[$(((t + r) % ${#tools[@]}))]}
    took[$tool,$r]=$(run "$tool")
  done
  awk -v r=$((r + 1)) -v w="${took[workers,$r]}" -v p="${took[in-process,$r]}" -v i="${took[identify,$r]}" \
    'BEGIN { printf "%-6s %10.2f %10.2f %10.2f %12.2f %12.2f\n", r, w, p, i, w / i, w / p }'
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
column() { for ((r = 0; r < ROUNDS; r++)); do echo "${took[$1,$r]}"; done | median; }
ratio() { for ((r = 0; r < ROUNDS; r++)); do awk -v a="${took[$1,$r]}" -v b="${took[$2,$r]}" 'BEGIN { print a / b }'; done | median; }
awk -v n="$COUNT" -v w="$(column workers)" -v p="$(column in-process)" -v i="$(column identify)" \
  -v wi="$(ratio workers identify)" -v wp="$(ratio workers in-process)" -v pi="$(ratio in-process identify)" 'BEGIN {
    printf "median s    workers %.2f (%.0f files/s), in-process %.2f (%.0f files/s), identify -ping %.2f (%.0f files/s)\n",
      w, n / w, p, n / p, i, n / i
    printf "median of the rounds ratios: workers/identify %.2f, in-process/identify %.2f, workers/in-process %.2f\n",
      wi, pi, wp
  }'
