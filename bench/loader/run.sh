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

# Wall and processor seconds (user and system, the worker's included: the loader waits for it).
seconds() { /usr/bin/time -f '%e %U %S' "$@" 2>&1 >/dev/null | tail -n 1 | awk '{ print $1, $2 + $3 }'; }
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

declare -A wall cpu
printf '%-6s %22s %22s %22s\n' round 'workers wall/cpu s' 'in-process wall/cpu s' 'identify wall/cpu s'
for ((r = 0; r < ROUNDS; r++)); do
  for ((t = 0; t < ${#tools[@]}; t++)); do
    tool=${tools[$(((t + r) % ${#tools[@]}))]}
    read -r "wall[$tool,$r]" "cpu[$tool,$r]" < <(run "$tool")
  done
  printf '%-6s %22s %22s %22s\n' $((r + 1)) "${wall[workers,$r]} / ${cpu[workers,$r]}" \
    "${wall[in-process,$r]} / ${cpu[in-process,$r]}" "${wall[identify,$r]} / ${cpu[identify,$r]}"
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# The median over the rounds of one figure of a tool, or of the ratio of two tools' figures.
column() { local -n of=$1; for ((r = 0; r < ROUNDS; r++)); do echo "${of[$2,$r]}"; done | median; }
ratio() {
  local -n of=$1
  for ((r = 0; r < ROUNDS; r++)); do awk -v a="${of[$2,$r]}" -v b="${of[$3,$r]}" 'BEGIN { print a / b }'; done | median
}
for figure in wall cpu; do
  printf '%-4s medians: workers %s s, in-process %s s, identify -ping %s s; ratios of the rounds (medians):' \
    "$figure" "$(column $figure workers)" "$(column $figure in-process)" "$(column $figure identify)"
  printf ' workers/identify %.2f, in-process/identify %.2f, workers/in-process %.2f\n' \
    "$(ratio $figure workers identify)" "$(ratio $figure in-process identify)" "$(ratio $figure workers in-process)"
done
