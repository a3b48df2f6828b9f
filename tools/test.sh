#!/usr/bin/env bash
# Builds seilwelle twice (plain, and with AddressSanitizer + UBSan) and runs every test in both,
# and the recorder's thread tests a third time under ThreadSanitizer; the real-window tests start
# Xvfb servers of their own, all other tests run without a display. Each stage's time is printed
# as it ends, and all of them with the total at the end.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

# ---- stages: each runs, is timed, and a failure fails the whole command but stops no other

status=0
stage_times=()

# Microseconds since the epoch (bash's clock, whichever decimal sign the locale writes).
microseconds() {
  local now=$EPOCHREALTIME
  echo "${now//[.,]/}"
}
started=$(microseconds)

# Seconds since a microseconds mark, to a tenth.
seconds_since() {
  local tenths=$((($(microseconds) - $1) / 100000))
  echo "$((tenths / 10)).$((tenths % 10))"
}

# stage NAME COMMAND...: runs COMMAND, prints its time and keeps it for the summary; a failure
# fails the whole command without stopping the stages after it.
stage() {
  local name=$1 start result=ok
  start=$(microseconds)
  shift
  "$@" || { status=1; result=FAILED; }
  local took
  took=$(seconds_since "$start")
  stage_times+=("$(printf '%-32s %7s s  %s%s' "$name" "$took" "$result" "${beside:+, side by side}")")
  echo "== stage $name: $took s, $result${beside:+, side by side}"
}

# stage_beside NAME COMMAND...: a stage that runs beside the ones after it, until join_stages;
# its output waits in a file until then, so that no two stages' lines mix.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
beside_pids=()
stage_beside() {
  local output=$scratch/${#beside_pids[@]}
  (
    beside=yes
    stage "$@" >"$output" 2>&1
    echo "${stage_times[-1]}" >"$output.time"
    exit $status
  ) &
  beside_pids+=($!)
}

# Waits for the stages beside, and prints their output and times in the order they started.
join_stages() {
  local i output
  for i in "${!beside_pids[@]}"; do
    output=$scratch/$i
    wait "${beside_pids[$i]}" || status=1
    cat "$output"
    stage_times+=("$(cat "$output.time")")
    rm -f "$output" "$output.time"
  done
  beside_pids=()
}

print_stage_times() {
  echo "== stage times"
  printf '  %s\n' "${stage_times[@]}"
  printf '  %-32s %7s s\n' total "$(seconds_since "$started")"
}

# Without the dependencies or a build there is nothing to test.
stop_if_failed() {
  [[ $status -eq 0 ]] && return
  print_stage_times
  exit 1
}

build() {
  local dir=$1
  shift
  cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEILWELLE_WERROR=ON "$@" >/dev/null &&
    cmake --build "$root/$dir" -j"$jobs"
}

# The recorder's threads under ThreadSanitizer, in a third build of the tests alone.
build_tsan() {
  cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEILWELLE_WERROR=ON \
    -DSEILWELLE_THREAD_SANITIZER=ON -DSEILWELLE_WINDOW=OFF -DSEILWELLE_BENCH=OFF >/dev/null &&
    cmake --build "$root/build-tsan" --target seilwelle_tests -j"$jobs"
}

headless_tests() {
  env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$root/$1" --output-on-failure -j"$jobs" -LE window
}

# Each window test starts an X server of its own. They wait far more than they work (for the
# program, for its window, for a signal's grace): three to a core keep two cores about half busy.
# But no more than 15 at once: the suite then takes little more than its longest test, and with
# 45 at once openbox, started by many tests together, lost a window in 3 of 10 runs.
most_window_tests_at_once=15
window_tests() {
  local at_once=$((3 * jobs < most_window_tests_at_once ? 3 * jobs : most_window_tests_at_once))
  env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$root/$1" --output-on-failure -j"$at_once" -L window
}

# The band team, the encoders' pool and the two writers that run on them; a race fails its test.
thread_tests() {
  env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$root/build-tsan" --output-on-failure --no-tests=error -j"$jobs" \
    -R '^(BandTeam|OrderedPool|GifThreads)\.|^RecorderTest\.(Gif|PngSequence)'
}

release() {
  "$root/tools/release.sh" >/dev/null
}

# The Debian package's own test needs a display: an Xvfb for this stage alone.
package_tests() (
  source "$root/tests/support/xvfb.sh"
  trap stop_xvfb EXIT
  start_xvfb && DISPLAY=$xvfb_display "$root/tools/test-package.sh" "$root/build-deb"
)

# ---- the stages in order

stage dependencies "$root/tools/install-deps.sh" --test
stop_if_failed
stage build build build
stage build-asan build build-asan -DSEILWELLE_SANITIZE=ON
stage build-tsan build_tsan
stop_if_failed

# Leaks that are the libraries' and not ours; the programs the tests start inherit this too.
# Quietly: a program whose stderr a test reads must not get the suppression statistics appended.
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
for dir in build build-asan; do
  stage "headless tests in $dir" headless_tests "$dir"
  stage "window tests in $dir" window_tests "$dir"
done
stage "thread tests in build-tsan" thread_tests
# The committed pictures are what the plain build's recorder makes today.
stage pictures "$root/tools/make-pictures.sh" --check "$root/build"
# The fuzzers side by side for 20 seconds from their seed corpus, in a clang build of their own (build-fuzz/).
stage fuzzers "$root/tools/fuzz.sh" --check 20
# A whole release into dist/ (the page, the Windows program, the Debian packages, the SCORM package,
# the sources, the checksums), its files checked and the SCO run on a test platform in Chromium.
# The page, the program and the packages stay in build-web/, build-windows/ and build-deb/, where
# the tests below take them from.
export SEILWELLE_ICON_TOOL=$root/build/tools/seilwelle-icon
stage release release
# The release check installs the browser tests' npm packages (playwright-core, axe-core) if missing,
# before the browser tests start beside the stages after it and would look for it too.
stage "release check" "$root/tools/test-release.sh" "$root/dist"
# The browser and the Windows tests mostly wait (for Chromium, for wine) and use a quarter and half
# a core: they run side by side, and beside the package tests.
# The plain build's icon tool draws the web app's icons, its recorder makes the pictures the page is
# compared with and its table of panel points says where to click, so the browser build needs no
# third build; the Windows program takes its icon from the same tool and is compared with the same
# recorder.
export SEILWELLE_RECORD_TOOL=$root/build/record/seilwelle-record
export SEILWELLE_PANEL_POINTS=$root/build/panel-points/panel_points.json
stage_beside "browser tests" "$root/tools/test-web.sh"
stage_beside "Windows tests" "$root/tools/test-windows.sh"
# The Debian packages, built from debian/ by Debian's tools: lintian, the validators, and the
# autopkgtest against the package unpacked into a scratch root.
stage "package tests" package_tests
join_stages

print_stage_times
exit $status
