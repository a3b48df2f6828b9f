#!/usr/bin/env bash
# Builds the browser version into build-web/site/: the one page seilwelle.html, which runs alone,
# and beside it, for a page that is served, the app manifest, its icons and the service worker.
# The icons are drawn by the native seilwelle-icon tool: SEILWELLE_ICON_TOOL names a built one,
# otherwise it is built into build-web/icon-tool/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SEILWELLE_WEB_BUILD:-$root/build-web}
# Debian's Emscripten runs its JavaScript tools with the node on PATH, which may not look where
# Debian keeps their modules (acorn and friends).
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
# Every core unless the caller says otherwise, in CMake's own variable.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

icon_tool=${SEILWELLE_ICON_TOOL:-}
if [[ -z $icon_tool ]]; then
  cmake -S "$root" -B "$build/icon-tool" -DCMAKE_BUILD_TYPE=Release -DSEILWELLE_WINDOW=OFF \
    -DSEILWELLE_RECORDER=OFF >/dev/null
  cmake --build "$build/icon-tool" --target seilwelle-icon
  icon_tool=$build/icon-tool/tools/seilwelle-icon
fi
"$icon_tool" "$build/icons"

# Under Emscripten the browser version is the default and the desktop parts are off by themselves.
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSEILWELLE_ICON_DIR="$build/icons" >/dev/null
cmake --build "$build" --target seilwelle_browser
echo "$build/site/seilwelle.html: open it directly, or serve the folder $build/site"
