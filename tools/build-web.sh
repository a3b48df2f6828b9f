#!/usr/bin/env bash
# Builds the browser version into build-web/site/: the one page seilwelle.html, which runs alone,
# and beside it, for a page that is served, the app manifest, its icons and the service worker.
# The page writes its GIFs with giflib, built once for WebAssembly from Debian's own source
# package into build-web/giflib/ and reused from there; delete that folder to build it anew.
# The icons are drawn by the native seilwelle-icon tool: SEILWELLE_ICON_TOOL names a built one,
# otherwise it is built into build-web/icon-tool/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SEILWELLE_WEB_BUILD:-$root/build-web}
command -v emcc >/dev/null || {
  echo "build-web.sh: building the page needs Emscripten (Debian package emscripten; tools/install-deps.sh --web installs it)" >&2
  exit 1
}
# Every core unless the caller says otherwise, in CMake's own variable.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# ---- giflib for WebAssembly, from Debian's source package

# shellcheck source=tools/debian-source.sh
source "$root/tools/debian-source.sh"
giflib=$build/giflib
giflib_prefix=$giflib/install

# The recorder's GIF writer needs only the encoder, but giflib's own library target is the
# simplest whole to build; it is a few tens of kilobytes of which the link keeps what is used.
build_giflib() {
  local source
  source=$(debian_source_dir giflib "$giflib")
  [[ -n $source ]] || { echo "build-web: no unpacked giflib source in $giflib/source" >&2; exit 1; }
  emmake make -C "$source" libgif.a CC=emcc AR=emar OFLAGS=-O2 >"$giflib/build.log" 2>&1
  mkdir -p "$giflib_prefix/include" "$giflib_prefix/lib"
  cp "$source/gif_lib.h" "$giflib_prefix/include/"
  cp "$source/libgif.a" "$giflib_prefix/lib/"
}

if [[ ! -f $giflib_prefix/lib/libgif.a ]]; then
  echo "== giflib for WebAssembly, once, into $giflib"
  rm -rf "$giflib_prefix"
  fetch_debian_source libgif-dev giflib "$giflib"
  build_giflib
fi

# ---- the icons, drawn by the native seilwelle-icon from the program's own picture

icon_tool=${SEILWELLE_ICON_TOOL:-}
if [[ -z $icon_tool ]]; then
  cmake -S "$root" -B "$build/icon-tool" -DCMAKE_BUILD_TYPE=Release -DSEILWELLE_WINDOW=OFF \
    -DSEILWELLE_RECORDER=OFF >/dev/null
  cmake --build "$build/icon-tool" --target seilwelle-icon
  icon_tool=$build/icon-tool/tools/seilwelle-icon
fi
"$icon_tool" "$build/icons"

# Under Emscripten the browser version is the default and the desktop parts are off by themselves.
# ---- the page

emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSEILWELLE_ICON_DIR="$build/icons" \
  -DGIF_INCLUDE_DIR="$giflib_prefix/include" -DGIF_LIBRARY="$giflib_prefix/lib/libgif.a" >/dev/null
cmake --build "$build" --target seilwelle_browser
echo "$build/site/seilwelle.html: open it directly, or serve the folder $build/site"
