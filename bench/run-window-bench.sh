#!/usr/bin/env bash
# The window beside a bare SDL2 present loop, under a private Xvfb, and the recorder's GIF beside
# one page copy. Runs alternate between the program and its baseline; medians of RUNS (default 3).
# Build first (tools/test.sh or cmake --build build); writes its table to stdout.
# WINDOW_MANAGER=openbox runs that window manager on the server, as a desktop would; PIN_CORE=N
# pins the window program, its baseline and the recorder to core N (the GIF's "all cores" then
# means that one core too).
# BASELINE_PROGRAM and START_BASELINE_PROGRAM name other builds of the program to measure beside
# this one, each run alternating with it: the animating window unscaled, fullscreen at 1920 x 1080
# and maximised at 1366 x 768 (both under openbox, on servers of those sizes) against the first,
# the time to the first shown frame against the second. Build a commit for them in a worktree of
# its own: git worktree add ../base-C C && cmake -S ../base-C -B ../base-C/build && cmake --build
# ../base-C/build --target seilwelle.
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

# Other builds beside this one, each pair of runs alternating; a ratio's spread is that of its pairs.
middle_of() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
pair_ratio() {  # file of "A B" lines: the medians of A and B, and of the pairs' ratios B/A with their least and most
  local ratios
  ratios=$(awk '{printf "%.4f\n", $2 / $1}' "$1" | sort -g)
  printf '%s %s %sx [%s .. %s]' "$(cut -d' ' -f1 "$1" | middle_of)" "$(cut -d' ' -f2 "$1" | middle_of)" \
    "$(middle_of <<<"$ratios")" "$(head -1 <<<"$ratios")" "$(tail -1 <<<"$ratios")"
}
probe_field() { grep -o "$1=[0-9.]*" | cut -d= -f2; }
compare_animating() {  # label, probe arguments before "--"; the X server's CPU on a second line
  local label=$1 pairs servers
  shift
  pairs=$(mktemp)
  servers=$(mktemp)
  for _ in $(seq "$runs"); do
    local base this
    base=$("$probe" --measure-ms "$measure_ms" --click $sine --click $faster --server-pid "${XVFB_PID:-$xvfb_pid}" "$@" -- \
      "${pinned[@]}" "$BASELINE_PROGRAM")
    this=$("$probe" --measure-ms "$measure_ms" --click $sine --click $faster --server-pid "${XVFB_PID:-$xvfb_pid}" "$@" -- \
      "${pinned[@]}" "$program")
    echo "$(probe_field cpu_per_s <<<"$base" | head -1) $(probe_field cpu_per_s <<<"$this" | head -1)" >>"$pairs"
    echo "$(probe_field server_cpu_per_s <<<"$base") $(probe_field server_cpu_per_s <<<"$this")" >>"$servers"
  done
  printf '%-44s %s\n' "$label" "$(pair_ratio "$pairs")"
  printf '%-44s %s\n' "  the X server meanwhile" "$(pair_ratio "$servers")"
  rm -f "$pairs" "$servers"
}
# A server of its own with openbox for a screen size; what runs under it is the caller's, and
# finds the server's process in XVFB_PID.
with_managed_screen() {  # WIDTHxHEIGHT, command...
  local screen=$1 numbers server manager
  shift
  numbers=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$numbers" 2>/dev/null &
  server=$!
  for _ in $(seq 100); do [[ -s $numbers ]] && break; sleep 0.1; done
  DISPLAY=:$(tr -d '\n' <"$numbers") openbox >/dev/null 2>&1 &
  manager=$!
  sleep 1
  DISPLAY=:$(tr -d '\n' <"$numbers") XVFB_PID=$server "$@"
  kill "$manager" "$server" 2>/dev/null
  rm -f "$numbers"
}
if [[ -n ${BASELINE_PROGRAM:-} ]]; then
  echo "animating the sine at 16 ms against $BASELINE_PROGRAM: baseline and this build, CPU s per s, medians; this / baseline (median of the pairs, their spread); load $(cut -d' ' -f1-3 /proc/loadavg)"
  compare_animating "unscaled (${WINDOW_MANAGER:-no window manager})"
  with_managed_screen 1920x1080 compare_animating "fullscreen 1920 x 1080, openbox" --key F11
  with_managed_screen 1366x768 compare_animating "maximised on 1366 x 768, openbox" --maximise
fi
# Whether SDL's and the X server's own nearest scaling give the window's pixels, and their cost.
"$build/bench/window/sdl_scaling" 1920x1080 1366x749 2044x960
if [[ -x $build/bench/window/xrender_scaling ]]; then
  for size in 1920x1080 1366x749; do
    with_managed_screen 2560x1200 sh -c '"$0" "$1" "$2" "$XVFB_PID"' "$build/bench/window/xrender_scaling" ${size/x/ }
  done
fi
if [[ -n ${START_BASELINE_PROGRAM:-} ]]; then
  pairs=$(mktemp)
  for _ in $(seq $((3 * runs))); do
    base=$("$probe" --measure-ms 200 -- "${pinned[@]}" "$START_BASELINE_PROGRAM" | probe_field startup_ms)
    this=$("$probe" --measure-ms 200 -- "${pinned[@]}" "$program" | probe_field startup_ms)
    echo "$base $this" >>"$pairs"
  done
  printf '%-44s %s\n' "first shown frame against $START_BASELINE_PROGRAM, ms" "$(pair_ratio "$pairs")"
  rm -f "$pairs"
fi

# The recorder: 500 sine frames as a GIF, on every core and on one, beside one page copy.
tmp=$(mktemp -d)
gif_time() {
  local start end
  start=$(date +%s.%N)
  "$@" --shape s --speed 16 --frames 0:499 "$tmp/sine.gif" >/dev/null  # its line on what it wrote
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

# The GIFs' sizes against gifsicle -O3 of the same GIFs, and their time against GIF_BASELINE (a
# baseline seilwelle-record, see gif-bench.sh) on one core and on all.
SEILWELLE_BUILD=$build RUNS=$runs "$root/bench/gif-bench.sh" ${GIF_BASELINE:+"$GIF_BASELINE"}

# The browser: frames and main-thread CPU per frame beside a bare page putting a whole frame every
# 16 ms, and at rest, at full speed and under CPU throttling.
if [[ -f ${SEILWELLE_WEB_BUILD:-$root/build-web}/site/seilwelle.html && -d $root/tests/web/node_modules ]]; then
  # WEB_BASELINE_BUILD, another build's build-web (an older commit's), adds the page with its tools beside its page.
  node "$root/bench/web/web_bench.mjs" "${SEILWELLE_WEB_BUILD:-$root/build-web}" "$runs" "$((measure_ms / 1000))" \
    ${WEB_BASELINE_BUILD:+"$WEB_BASELINE_BUILD"}
else
  echo "browser: skipped (build it with tools/test-web.sh first)"
fi
