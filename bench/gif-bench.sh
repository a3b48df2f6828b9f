#!/usr/bin/env bash
# The recorder's GIFs: their size against gifsicle -O3 of the same GIF, what their one colour
# table saves (the same GIF with a table in every frame, bench/gif_colour_tables.cpp), and their
# time against a baseline recorder, on one core and on all. Runs alternate between this build and the baseline;
# each time ratio is taken pair by pair, and its median, lowest and highest are printed.
#   gif-bench.sh [BASELINE_RECORDER]
# SEILWELLE_BUILD is the build to measure (default build/); BASELINE_RECORDER (or GIF_BASELINE) a
# seilwelle-record to time it against, for instance 2cf2f16's, built in a worktree of its own:
#   git worktree add ../seilwelle-2cf2f16 2cf2f16
#   cmake -S ../seilwelle-2cf2f16 -B ../seilwelle-2cf2f16/build -DCMAKE_BUILD_TYPE=RelWithDebInfo
#   cmake --build ../seilwelle-2cf2f16/build --target seilwelle-record
# Without one only the sizes are measured. RUNS pairs (default 7); PIN_CORE is the one core
# (default 0); GIF_RECORDINGS the names of the recordings to measure (default all, named below). gifsicle is Debian's (tools/install-deps.sh installs it with the benchmarks).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SEILWELLE_BUILD:-$root/build}
ours=$build/record/seilwelle-record
tables=$build/bench/seilwelle_gif_colour_tables
baseline=${1:-${GIF_BASELINE:-}}
runs=${RUNS:-7}
one_core=${PIN_CORE:-0}
[[ -x $ours && -x $tables ]] || { echo "build the recorder and the benchmarks first: cmake --build $build" >&2; exit 1; }
command -v gifsicle >/dev/null || { echo "gifsicle is missing: tools/install-deps.sh installs it" >&2; exit 1; }
[[ -z $baseline || -x $baseline ]] || { echo "no recorder at $baseline" >&2; exit 1; }

# The recordings: the sine of 500 frames, both humps at both ends, and step mode.
read -ra names <<<"${GIF_RECORDINGS:-sine narrow-loose narrow-fixed wide-loose wide-fixed step}"
declare -A recording=(
  [sine]="--shape s --speed 16 --frames 0:499"
  [narrow-loose]="--end lose --shape gs --frames 0:199"
  [narrow-fixed]="--end fest --shape gs --frames 0:199"
  [wide-loose]="--end lose --shape g --frames 0:199"
  [wide-fixed]="--end fest --shape g --frames 0:199"
  [step]="--step --shape gs --frames 0:80"
)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

seconds() {  # recorder, output, then whatever runs it (taskset ...)
  local recorder=$1 output=$2 start end
  shift 2
  # shellcheck disable=SC2086  # the recording's words are split on purpose
  start=$(date +%s.%N)
  "$@" "$recorder" ${recording[$name]} "$output" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

# The median, lowest and highest of numbers, one a line.
spread() { sort -g | awk '{v[NR]=$1} END {printf "%.3f [%.3f-%.3f]", v[int((NR+1)/2)], v[1], v[NR]}'; }

echo "cores: $(nproc); runs: $runs alternating pairs; one core: $one_core; baseline: ${baseline:-none}"
printf '%-14s %9s %9s %7s %11s' recording bytes gifsicle size "own tables"
[[ -n $baseline ]] && printf ' %9s %26s %26s' baseline "time, one core" "time, all cores"
printf '\n'
for name in "${names[@]}"; do
  gif=$scratch/$name.gif
  # shellcheck disable=SC2086
  "$ours" ${recording[$name]} "$gif" >/dev/null
  gifsicle -O3 "$gif" -o "$scratch/$name.O3.gif"
  bytes=$(stat -c %s "$gif")
  optimised=$(stat -c %s "$scratch/$name.O3.gif")
  # shellcheck disable=SC2086
  own_tables=$("$tables" ${recording[$name]} | sed 's/.*each frame //')
  printf '%-14s %9d %9d %7.3f %11.3f' "$name" "$bytes" "$optimised" "$(echo "$bytes / $optimised" | bc -l)" \
    "$(echo "$own_tables / $bytes" | bc -l)"
  if [[ -n $baseline ]]; then
    # shellcheck disable=SC2086
    "$baseline" ${recording[$name]} "$scratch/base.gif" >/dev/null
    one=() all=()
    for _ in $(seq "$runs"); do
      a=$(seconds "$ours" "$scratch/a.gif" taskset -c "$one_core")
      b=$(seconds "$baseline" "$scratch/b.gif" taskset -c "$one_core")
      one+=("$(echo "$a / $b" | bc -l)")
      a=$(seconds "$ours" "$scratch/a.gif" env)
      b=$(seconds "$baseline" "$scratch/b.gif" env)
      all+=("$(echo "$a / $b" | bc -l)")
    done
    printf ' %9.3f %26s %26s' "$(echo "$(stat -c %s "$scratch/base.gif") / $optimised" | bc -l)" \
      "$(printf '%s\n' "${one[@]}" | spread)" "$(printf '%s\n' "${all[@]}" | spread)"
  fi
  printf '\n'
done
echo "size: bytes / gifsicle -O3 of the same GIF; own tables: the GIF with a table in every frame / bytes;"
echo "baseline: the baseline's GIF / gifsicle -O3 of this build's; time: this build / the baseline"
