# What the command-line benchmarks share, sourced by each: the tools they
# need, a folder of their own to work in, and the way a run is timed
# (hyperfine, its means read back from its CSV).

# require_tools <command>...: stops the benchmark at the first one missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" > /dev/null || { echo "bench: $tool is not installed" >&2; exit 1; }
  done
}

# enter_work_folder: a fresh folder, removed when the benchmark ends, as the
# working folder.
enter_work_folder() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work"
}

# time_commands <CSV> <warm-up runs> <runs> <command>...: hyperfine runs each
# command (with no shell between) and writes the CSV, one line per command in
# the order given.
time_commands() {
  local csv=$1 warm_up=$2 runs=$3
  shift 3
  hyperfine --shell=none --warmup "$warm_up" --runs "$runs" --export-csv "$csv" "$@" > /dev/null
}

# mean_seconds <CSV> <line>: the mean of the command on that line (from 1).
mean_seconds() {
  awk -F, -v line="$2" 'NR == line + 1 { print $2 }' "$1"
}

# median_seconds <CSV> <line>: the median of the command on that line (from 1).
median_seconds() {
  awk -F, -v line="$2" 'NR == line + 1 { print $4 }' "$1"
}
