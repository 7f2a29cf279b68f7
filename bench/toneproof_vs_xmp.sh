#!/usr/bin/env bash
# Sets Toneproof against a module player on the same music, side by side in
# one run, for the largest module the tests' module builder makes (128
# positions, 128 patterns full of notes, 31 samples of the greatest length:
# 4 MiB) and a typical game tune:
#
# - the preview: `Toneproof --wav` on the module's music source against `xmp`
#   mixing the module to a WAV file, each as a real-time factor (seconds of
#   audio written per second of wall time; each program's own WAV gives its
#   seconds, as the two play at their own pace);
# - the proof alone: `Toneproof` on the music source, and with its module,
#   against `xmp --load-only` on the module;
# - the copy the game needs: `Toneproof --as-played --pack`, song 0 of the
#   module as the tracker plays it in the fewest bytes, read back and checked
#   before it is kept, beside the proof of the same music source, alone and
#   with its module. For the largest module the copy may take no more than
#   twice as long as the proof alone: the benchmark fails when it does, the
#   medians compared.
#
#   bench/toneproof_vs_xmp.sh [build folder]     (default: build)
#
# Needs hyperfine and xmp (Debian packages hyperfine and xmp). Each command
# runs 20 times after 3 warm-up runs; the mean counts (the median for the
# copy against the proof, less swayed by a busy machine).
set -euo pipefail

source "$(dirname "$0")/timing.sh"

build=${1:-build}
tonewright=$(realpath "$build/Tonewright")
toneproof=$(realpath "$build/Toneproof")
make_modules=$(realpath "$build/make_modules")
require_tools hyperfine xmp python3
enter_work_folder
"$make_modules" .

# seconds_of_audio <WAV file>: its data chunk's length over its bytes per second.
seconds_of_audio() {
  python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read()
at, rate, size = 12, 0, 0
while at + 8 <= len(data):
    name, length = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
    if name == b'fmt ':
        rate = struct.unpack('<I', data[at + 16:at + 20])[0]
    if name == b'data':
        size = min(length, len(data) - at - 8)
    at += 8 + length + (length & 1)
print(size / rate)
EOF
}

for module in typical largest; do
  "$tonewright" "$module.mod" > /dev/null
  time_commands "$module-wav.csv" 3 20 \
    "$toneproof --wav $module-toneproof.wav $module.asm" "xmp --quiet -o $module-xmp.wav $module.mod"
  time_commands "$module-proof.csv" 3 20 \
    "$toneproof $module.asm" "$toneproof $module.asm $module.mod" "xmp --load-only $module.mod"
  time_commands "$module-copy.csv" 3 20 \
    "$toneproof $module.asm" "$toneproof $module.asm $module.mod" \
    "$toneproof --as-played --pack --output $module-copy.asm $module.asm $module.mod"

  toneproof_audio=$(seconds_of_audio "$module-toneproof.wav")
  xmp_audio=$(seconds_of_audio "$module-xmp.wav")
  awk -v module="$module" -v size="$(stat -c %s "$module.mod")" \
      -v toneproof_audio="$toneproof_audio" -v toneproof_time="$(mean_seconds "$module-wav.csv" 1)" \
      -v xmp_audio="$xmp_audio" -v xmp_time="$(mean_seconds "$module-wav.csv" 2)" \
      -v proof="$(mean_seconds "$module-proof.csv" 1)" -v proof_module="$(mean_seconds "$module-proof.csv" 2)" \
      -v load_only="$(mean_seconds "$module-proof.csv" 3)" 'BEGIN {
    toneproof_factor = toneproof_audio / toneproof_time
    xmp_factor = xmp_audio / xmp_time
    printf "%s.mod (%d bytes):\n", module, size
    printf "  Toneproof --wav   %8.2f ms for %7.1f s of audio: %8.1f times real time\n",
           toneproof_time * 1000, toneproof_audio, toneproof_factor
    printf "  xmp -o a WAV      %8.2f ms for %7.1f s of audio: %8.1f times real time\n",
           xmp_time * 1000, xmp_audio, xmp_factor
    printf "  the preview renders %.1f times as fast as xmp\n", toneproof_factor / xmp_factor
    printf "  Toneproof (proof)             %7.2f ms\n", proof * 1000
    printf "  Toneproof (proof with module) %7.2f ms\n", proof_module * 1000
    printf "  xmp --load-only               %7.2f ms   (the proof takes %.2f times as long)\n",
           load_only * 1000, proof / load_only
  }'
  awk -v module="$module" -v proof="$(median_seconds "$module-copy.csv" 1)" \
      -v proof_module="$(median_seconds "$module-copy.csv" 2)" -v copy="$(median_seconds "$module-copy.csv" 3)" \
      -v bytes="$(stat -c %s "$module-copy.asm")" 'BEGIN {
    printf "  median: Toneproof (proof)             %7.2f ms\n", proof * 1000
    printf "  median: Toneproof (proof with module) %7.2f ms\n", proof_module * 1000
    printf "  median: Toneproof --as-played --pack  %7.2f ms   (%.2f times the proof; %d bytes written)\n",
           copy * 1000, copy / proof, bytes
    if (module == "largest" && copy > 2 * proof) {
      print "bench: the copy takes more than twice as long as the proof" > "/dev/stderr"
      exit 1
    }
  }'
done
