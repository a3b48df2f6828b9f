#!/usr/bin/env bash
# Builds seilwelle twice (plain, and with AddressSanitizer + UBSan) and runs every test in both;
# the real-window tests get a private Xvfb server, all other tests run without a display.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
"$root/tools/install-deps.sh" --test

build() {
  local dir=$1
  shift
  cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$root/$dir" -j"$jobs"
}

# Xvfb picks a free display itself and reports its number on the descriptor given to -displayfd.
start_xvfb() {
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 2560x1200x24 -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $number_file ]] && break
    sleep 0.1
  done
  xvfb_display=:$(tr -d '\n' <"$number_file")
  rm -f "$number_file"
  [[ $xvfb_display != ":" ]] || { echo "Xvfb did not start" >&2; exit 1; }
}

stop_xvfb() {
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  return 0
}

build build
build build-asan -DSEILWELLE_SANITIZE=ON

trap stop_xvfb EXIT
start_xvfb

status=0
for dir in build build-asan; do
  echo "== tests in $dir"
  env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$root/$dir" --output-on-failure -j"$jobs" -LE window \
    || status=1
  echo "== window tests in $dir (DISPLAY=$xvfb_display)"
  DISPLAY=$xvfb_display ctest --test-dir "$root/$dir" --output-on-failure -L window || status=1
done
# The Debian package from the plain build: validated, unpacked into a scratch root and started there.
DISPLAY=$xvfb_display "$root/tools/test-package.sh" "$root/build" || status=1
# The plain build's icon tool draws the web app's icons, so the browser build needs no third build.
SEILWELLE_ICON_TOOL=$root/build/tools/seilwelle-icon "$root/tools/test-web.sh" || status=1
exit $status
