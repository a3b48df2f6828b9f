#!/usr/bin/env bash
# Builds the browser version and runs its tests in Chromium (headless, on private local servers):
# tests/web/*_test.mjs, each case in a browser context of its own, several files and cases at once;
# they compare the page's pictures with the native recorder's and click the panel at the points of
# the table the native build writes. A failing case names itself; the others still run.
# SEILWELLE_RECORD_TOOL names a built native seilwelle-record and SEILWELLE_PANEL_POINTS that build's
# panel-points/panel_points.json; without them both are built into build-web/native/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SEILWELLE_WEB_BUILD:-$root/build-web}
export SEILWELLE_WEB_BUILD=$build
web_test_files_at_once=3

needs() {
  command -v "$1" >/dev/null || { echo "the browser test needs $1 ($2)" >&2; exit 1; }
}
needs em++ "Debian package emscripten"
needs chromium "Debian package chromium"
needs npm "Debian packages nodejs and npm"
"$root/tools/build-web.sh" >/dev/null
recorder=${SEILWELLE_RECORD_TOOL:-}
panel_points=${SEILWELLE_PANEL_POINTS:-}
if [[ -z $recorder || -z $panel_points ]]; then
  cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Release -DSEILWELLE_WINDOW=OFF \
    -DSEILWELLE_TESTS=OFF -DSEILWELLE_BENCH=OFF >/dev/null
  cmake --build "$build/native" --target seilwelle-record seilwelle_panel_points \
    -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null
  recorder=${recorder:-$build/native/record/seilwelle-record}
  panel_points=${panel_points:-$build/native/panel-points/panel_points.json}
fi
export SEILWELLE_RECORD_TOOL=$recorder SEILWELLE_PANEL_POINTS=$panel_points

source "$root/tests/support/playwright.sh"
install_playwright "$root/tests/web"
cd "$root/tests/web"
echo "== browser test ($build)"
# Each file starts a Chromium of its own and runs up to four cases at once in it.
timeout 300 node --test --test-reporter=tap --test-concurrency="$web_test_files_at_once" ./*_test.mjs
