#!/usr/bin/env bash
# The window beside a bare SDL2 present loop, under a private Xvfb, and the recorder's GIF beside
# one page copy. Runs alternate between the program and its baseline; medians of RUNS (default 3).
# Build first (tools/test.sh or cmake --build build); writes its table to stdout.
# WINDOW_MANAGER=openbox runs that window manager on the server, as a desktop would; PIN_CORE=N
# pins the window program, its baseline and the recorder to core N (the GIF's "all cores" then
# means that one core too).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SEILWELLE_BUILD:-$root/build}
runs=${RUNS:-3}
measure_ms=${MEASURE_MS:-10000}
probe=$build/bench/window/window_probe
bare=$build/bench/window/bare_present_loop
program=$build/app/seilwelle

number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; rm -f "$number_file"' EXIT
for _ in $(seq 100); do [[ -s $number_file ]] && break; sleep 0.1; done
export DISPLAY=:$(tr -d '\n' <"$number_file")
manager_pid=
if [[ -n ${WINDOW_MANAGER:-} ]]; then
  "$WINDOW_MANAGER" >/dev/null 2>&1 &
  manager_pid=$!
  trap 'kill $manager_pid $xvfb_pid 2>/dev/null; rm -f "$number_file"' EXIT
  sleep 1
fi
pinned=()
[[ -n ${PIN_CORE:-} ]] && pinned=(taskset -c "$PIN_CORE")

# Window coordinates of the panel buttons, from the build's shared table of panel points: the sine,
# faster (32 -> 16 ms), Step.
source "$build/panel-points/panel_points.sh"
sine=${panel_press_s[0]},${panel_press_s[1]}
faster=${panel_press_faster[0]},${panel_press_faster[1]}
step=${panel_press_step[0]},${panel_press_step[1]}

declare -A results
measure() {  # name, probe arguments...
  local name=$1
  shift
  results[$name]+="$("$probe" --measure-ms "$measure_ms" "$@")"$'\n'
}

for run in $(seq "$runs"); do
  echo "run $run of $runs" >&2
  measure bare16 -- "${pinned[@]}" "$bare" 16 full
  measure sine16 --click $sine --click $faster -- "${pinned[@]}" "$program"
  measure bare32 -- "${pinned[@]}" "$bare" 32 full
  measure rest32 -- "${pinned[@]}" "$program"
  measure stepwait --click $step -- "${pinned[@]}" "$program"
  measure textureRects16 -- "${pinned[@]}" "$bare" 16 texture-rects
  measure surfaceRects16 -- "${pinned[@]}" "$bare" 16 surface-rects
done

median() {  # name, field
  grep -o "$2=[0-9.]*" <<<"${results[$1]}" | cut -d= -f2 | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'
}

echo "cores: $(nproc); runs: $runs alternating; ${measure_ms} ms measured per run;" \
  "window manager: ${WINDOW_MANAGER:-none}; pinned: ${PIN_CORE:-no}"
printf '%-34s %10s %10s %10s %10s\n' case cpu_per_s wakeups/s startup_ms peak_rss_kb
for name in bare16 sine16 bare32 rest32 stepwait textureRects16 surfaceRects16; do
  printf '%-34s %10s %10s %10s %10s\n' "$name" "$(median $name cpu_per_s)" "$(median $name wakeups_per_s)" \
    "$(median $name startup_ms)" "$(median $name peak_rss_kb)"
done

# The recorder: 500 sine frames as a GIF, on every core and on one, beside one page copy.
tmp=$(mktemp -d)
gif_time() {
  local start end
  start=$(date +%s.%N)
  "$@" --shape s --speed 16 --frames 0:499 "$tmp/sine.gif"
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
all=() one=()
for run in $(seq "$runs"); do
  all+=("$(gif_time "${pinned[@]}" "$build/record/seilwelle-record")")
  one+=("$(gif_time taskset -c 0 "$build/record/seilwelle-record")")
done
rm -rf "$tmp"
copy_ns=$("$build/bench/seilwelle_bench" --benchmark_filter='^onePageCopy$' --benchmark_repetitions="$runs" \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | grep median | cut -d, -f4)
middle() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
gif_all=$(middle "${all[@]}")
gif_one=$(middle "${one[@]}")
echo "page copy: ${copy_ns} ns"
echo "GIF of 500 sine frames, all cores: ${gif_all} s = $(echo "$gif_all / 500 * 1000000000 / $copy_ns" | bc -l | cut -c1-5) page copies per frame"
echo "GIF of 500 sine frames, one core:  ${gif_one} s = $(echo "$gif_one / 500 * 1000000000 / $copy_ns" | bc -l | cut -c1-5) page copies per frame"

# The browser: frames and main-thread CPU per frame beside a bare page putting a whole frame every
# 16 ms, and at rest, at full speed and under CPU throttling.
if [[ -f ${SEILWELLE_WEB_BUILD:-$root/build-web}/site/seilwelle.html && -d $root/tests/web/node_modules ]]; then
  node "$root/bench/web/web_bench.mjs" "${SEILWELLE_WEB_BUILD:-$root/build-web}" "$runs" "$((measure_ms / 1000))"
else
  echo "browser: skipped (build it with tools/test-web.sh first)"
fi
