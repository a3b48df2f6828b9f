#!/usr/bin/env bash
# Builds the browser version and runs its smoke test in Chromium (headless, on a private local server),
# which compares the page's pictures with the native recorder's.
# SEILWELLE_RECORD_TOOL names a built native seilwelle-record; otherwise it is built into build-web/native/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SEILWELLE_WEB_BUILD:-$root/build-web}
export SEILWELLE_WEB_BUILD=$build

needs() {
  command -v "$1" >/dev/null || { echo "the browser test needs $1 ($2)" >&2; exit 1; }
}
needs em++ "Debian package emscripten"
needs chromium "Debian package chromium"
needs npm "Debian packages nodejs and npm"
"$root/tools/build-web.sh" >/dev/null
recorder=${SEILWELLE_RECORD_TOOL:-}
if [[ -z $recorder ]]; then
  cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Release -DSEILWELLE_WINDOW=OFF \
    -DSEILWELLE_TESTS=OFF -DSEILWELLE_BENCH=OFF >/dev/null
  cmake --build "$build/native" --target seilwelle-record -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null
  recorder=$build/native/record/seilwelle-record
fi
export SEILWELLE_RECORD_TOOL=$recorder

source "$root/tests/support/playwright.sh"
install_playwright "$root/tests/web"
cd "$root/tests/web"
echo "== browser test ($build)"
timeout 300 node smoke_test.mjs "$build"
