#!/usr/bin/env bash
# Builds seilwelle twice (plain, and with AddressSanitizer + UBSan) and runs every test in both,
# and the recorder's thread tests a third time under ThreadSanitizer; the real-window tests start
# Xvfb servers of their own, all other tests run without a display.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
"$root/tools/install-deps.sh" --test

build() {
  local dir=$1
  shift
  cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEILWELLE_WERROR=ON "$@" >/dev/null
  cmake --build "$root/$dir" -j"$jobs"
}

source "$root/tests/support/xvfb.sh"

build build
build build-asan -DSEILWELLE_SANITIZE=ON
# The recorder's threads under ThreadSanitizer, in a third build of the tests alone.
cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEILWELLE_WERROR=ON \
  -DSEILWELLE_THREAD_SANITIZER=ON -DSEILWELLE_WINDOW=OFF -DSEILWELLE_BENCH=OFF >/dev/null
cmake --build "$root/build-tsan" --target seilwelle_tests -j"$jobs"

trap stop_xvfb EXIT
start_xvfb

# Leaks that are the libraries' and not ours; the programs the tests start inherit this too.
# Quietly: a program whose stderr a test reads must not get the suppression statistics appended.
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
status=0
for dir in build build-asan; do
  echo "== tests in $dir"
  env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$root/$dir" --output-on-failure -j"$jobs" -LE window \
    || status=1
  # Each window test starts an X server of its own.
  echo "== window tests in $dir"
  env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$root/$dir" --output-on-failure -j"$jobs" -L window || status=1
done
# The band team, the encoders' pool and the two writers that run on them; a race fails its test.
echo "== the recorder's threads in build-tsan"
env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$root/build-tsan" --output-on-failure --no-tests=error -j"$jobs" \
  -R '^(BandTeam|OrderedPool|GifThreads)\.|^RecorderTest\.(Gif|PngSequence)' || status=1
# The committed pictures are what the plain build's recorder makes today.
"$root/tools/make-pictures.sh" --check "$root/build" || status=1
# Each fuzzer for 20 seconds from its seed corpus, in a clang build of its own (build-fuzz/).
"$root/tools/fuzz.sh" --check 20 || status=1
# A whole release into dist/ (the page, the Windows program, the Debian packages, the SCORM package,
# the sources, the checksums), its files checked and the SCO run on a test platform in Chromium.
# The page, the program and the packages stay in build-web/, build-windows/ and build-deb/, where
# the tests below take them from.
SEILWELLE_ICON_TOOL=$root/build/tools/seilwelle-icon "$root/tools/release.sh" >/dev/null || status=1
"$root/tools/test-release.sh" "$root/dist" || status=1
# The Debian packages, built from debian/ by Debian's tools: lintian, the validators, and the
# autopkgtest against the package unpacked into a scratch root.
DISPLAY=$xvfb_display "$root/tools/test-package.sh" "$root/build-deb" || status=1
# The plain build's icon tool draws the web app's icons and its recorder makes the pictures the page
# is compared with, so the browser build needs no third build.
SEILWELLE_ICON_TOOL=$root/build/tools/seilwelle-icon SEILWELLE_RECORD_TOOL=$root/build/record/seilwelle-record \
  "$root/tools/test-web.sh" || status=1
# The Windows program takes its icon from the plain build's tool and is compared with its recorder.
SEILWELLE_ICON_TOOL=$root/build/tools/seilwelle-icon SEILWELLE_RECORD_TOOL=$root/build/record/seilwelle-record \
  "$root/tools/test-windows.sh" || status=1
exit $status
