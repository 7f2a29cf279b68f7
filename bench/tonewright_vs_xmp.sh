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

source "$(dirname "$0")/timing.sh"

build=${1:-build}
tonewright=$(realpath "$build/Tonewright")
make_modules=$(realpath "$build/make_modules")
require_tools hyperfine xmp
enter_work_folder
"$make_modules" .

for module in largest typical; do
  time_commands "$module.csv" 5 50 "$tonewright $module.mod" "xmp --load-only $module.mod" "cat $module.mod"
  awk -v module="$module.mod" -v size="$(stat -c %s "$module.mod")" -v tonewright="$(mean_seconds "$module.csv" 1)" \
      -v load_only="$(mean_seconds "$module.csv" 2)" -v cat="$(mean_seconds "$module.csv" 3)" 'BEGIN {
    printf "%s (%d bytes):\n", module, size
    printf "  Tonewright        %7.2f ms\n", tonewright * 1000
    printf "  xmp --load-only   %7.2f ms   (Tonewright takes %.2f times as long)\n", load_only * 1000,
           tonewright / load_only
    printf "  cat               %7.2f ms   (Tonewright takes %.2f times as long)\n", cat * 1000, tonewright / cat
  }'
done
