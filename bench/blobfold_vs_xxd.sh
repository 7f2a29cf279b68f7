#!/usr/bin/env bash
# Times Blobfold against `xxd -i` on the same random bytes (64 MiB unless
# told otherwise), both writing a file, and prints the ratio, with Blobfold's
# peak memory beside the input size.
#
#   bench/blobfold_vs_xxd.sh [build folder] [MiB]     (default: build 64)
#
# Needs xxd and GNU time (Debian packages xxd and time). Each program runs
# three times; the fastest run counts.
set -euo pipefail

source "$(dirname "$0")/timing.sh"

build=${1:-build}
mebibytes=${2:-64}
blobfold=$(realpath "$build/Blobfold")
require_tools xxd /usr/bin/time
enter_work_folder
head -c $((mebibytes * 1024 * 1024)) /dev/urandom > input.bin

# Prints "<seconds> <peak KiB>" of the fastest of three runs of the command.
fastest() {
  local best="" line
  for _ in 1 2 3; do
    rm -f out.asm out.txt
    line=$(/usr/bin/time -f "%e %M" "$@" 2>&1 > /dev/null | tail -n 1)
    if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
      best=$line
    fi
  done
  echo "$best"
}

read -r blobfold_seconds blobfold_kib < <(fastest "$blobfold" input.bin out.asm sfx)
read -r xxd_seconds _ < <(fastest sh -c 'xxd -i input.bin > out.txt')

input_kib=$((mebibytes * 1024))
awk -v b="$blobfold_seconds" -v x="$xxd_seconds" -v m="$blobfold_kib" -v i="$input_kib" 'BEGIN {
  printf "Blobfold: %.2f s, peak memory %d KiB (input %d KiB, %+d KiB beyond it)\n", b, m, i, m - i
  printf "xxd -i:   %.2f s\n", x
  if (b > 0) printf "Blobfold is %.1f times as fast as xxd -i\n", x / b
}'
