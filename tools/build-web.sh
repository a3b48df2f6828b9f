#!/usr/bin/env bash
# Builds the browser version into build-web/site/: the one page seilwelle.html, and beside it
# the app manifest, its icons and the service worker for a page that is served.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SEILWELLE_WEB_BUILD:-$root/build-web}
# Debian's Emscripten runs its JavaScript tools with the node on PATH, which may not look where
# Debian keeps their modules (acorn and friends).
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSEILWELLE_WEB=ON \
  -DSEILWELLE_WINDOW=OFF -DSEILWELLE_TESTS=OFF -DSEILWELLE_BENCH=OFF >/dev/null
cmake --build "$build" --target seilwelle_browser -j"$(nproc)"
echo "$build/site/seilwelle.html: open it directly, or serve the folder $build/site"
