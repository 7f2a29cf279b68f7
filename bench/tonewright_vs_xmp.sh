#!/usr/bin/env bash
# Times Tonewright against a module player that only loads the module
# (`xmp --load-only`) and against `cat`, on the same files: the largest module
# the tests' module builder makes (128 positions, 128 patterns full of notes,
# 31 named samples of the greatest length) and a typical game tune. Prints
# the mean times and the ratios.
#
#   bench/tonewright_vs_xmp.sh [build folder]     (default: build)
#
# Needs hyperfine and xmp (Debian packages hyperfine and xmp). Each command
# runs 50 times after 5 warm-up runs; the mean counts.
set -euo pipefail

build=${1:-build}
tonewright=$(realpath "$build/Tonewright")
make_modules=$(realpath "$build/make_modules")
for tool in hyperfine xmp; do
  command -v "$tool" > /dev/null || { echo "bench: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$make_modules" .

for module in largest typical; do
  hyperfine --shell=none --warmup 5 --runs 50 --export-csv "$module.csv" \
    "$tonewright $module.mod" "xmp --load-only $module.mod" "cat $module.mod" > /dev/null
  # The CSV holds one line per command, in the order given: command,mean,...
  awk -F, -v module="$module.mod" -v size="$(stat -c %s "$module.mod")" 'NR > 1 { mean[NR - 1] = $2 } END {
    printf "%s (%d bytes):\n", module, size
    printf "  Tonewright        %7.2f ms\n", mean[1] * 1000
    printf "  xmp --load-only   %7.2f ms   (Tonewright takes %.2f times as long)\n", mean[2] * 1000, mean[1] / mean[2]
    printf "  cat               %7.2f ms   (Tonewright takes %.2f times as long)\n", mean[3] * 1000, mean[1] / mean[3]
  }' "$module.csv"
done
