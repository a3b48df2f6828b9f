#!/usr/bin/env bash
# Builds the Windows program build-windows/seilwelle.exe with Debian's MinGW-w64 cross compiler: one
# static file without a console window, with the program's icon and version in its resources, the
# same bytes on every build. SDL2 is built once from Debian's own source package into
# build-windows/sdl2/ and reused from there; delete that folder to build it anew. The icon is drawn
# by the native seilwelle-icon tool: SEILWELLE_ICON_TOOL names a built one, otherwise it is built
# into build-windows/native/.
#
#   tools/build-windows.sh [PROGRAM_BUILD_DIR]
#
# PROGRAM_BUILD_DIR holds the program's own CMake build (default build-windows/program; the test
# builds a second one to see the same bytes); the program is copied to build-windows/seilwelle.exe.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SEILWELLE_WINDOWS_BUILD:-$root/build-windows}
jobs=$(nproc)
toolchain=$root/packaging/windows/mingw-w64-x86_64.cmake
sdl=$build/sdl2
sdl_prefix=$sdl/install
sdl_config=$sdl_prefix/lib/cmake/SDL2

"$root/tools/install-deps.sh" --windows

# ---- SDL2 from Debian's source package

# shellcheck source=tools/debian-source.sh
source "$root/tools/debian-source.sh"

# The program uses SDL's window, events, software renderer and message box, nothing else; leaving
# the rest out halves the library's build time and takes a quarter off the program's size.
sdl_left_out=(-DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
  -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF
  -DSDL_DIRECTX=OFF -DSDL_RENDER_D3D=OFF -DSDL_WASAPI=OFF)

build_sdl() {
  local source
  source=$(debian_source_dir libsdl2 "$sdl")
  [[ -n $source ]] || { echo "build-windows: no unpacked libsdl2 source in $sdl/source" >&2; exit 1; }
  cmake -S "$source" -B "$sdl/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$sdl_prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF "${sdl_left_out[@]}" \
    >"$sdl/configure.log"
  cmake --build "$sdl/build" -j"$jobs" >"$sdl/build.log"
  cmake --install "$sdl/build" >"$sdl/install.log"
}

# The cache is kept while it was built with the same choice of SDL's parts.
sdl_stamp=$sdl/built-with
if [[ ! -f $sdl_config/SDL2Config.cmake || $(cat "$sdl_stamp" 2>/dev/null) != "${sdl_left_out[*]}" ]]; then
  echo "== SDL2 for Windows, once, into $sdl"
  rm -rf "$sdl/build" "$sdl_prefix" "$sdl_stamp"
  fetch_debian_source libsdl2-dev libsdl2 "$sdl"
  build_sdl
  echo "${sdl_left_out[*]}" >"$sdl_stamp"
fi

# ---- the icon, drawn by the native seilwelle-icon from the program's own picture

icon_tool=${SEILWELLE_ICON_TOOL:-}
if [[ -z $icon_tool ]]; then
  echo "== the icon tool (native, in $build/native)"
  cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Release -DSEILWELLE_WINDOW=OFF \
    -DSEILWELLE_RECORDER=OFF >/dev/null
  cmake --build "$build/native" --target seilwelle-icon -j"$jobs"
  icon_tool=$build/native/tools/seilwelle-icon
fi
"$icon_tool" "$build/icon"

# ---- the program

program=${1:-$build/program}
echo "== seilwelle.exe (in $program)"
cmake -S "$root" -B "$program" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DSDL2_DIR="$sdl_config" -DSEILWELLE_WINDOWS_ICON="$build/icon/seilwelle.ico" \
  -DSEILWELLE_RECORDER=OFF >/dev/null
cmake --build "$program" --target seilwelle -j"$jobs"
# Copied beside it first, so that a failed copy (a full disk) leaves no half program under its name.
cp "$program/app/seilwelle.exe" "$build/seilwelle.exe.part" || { rm -f "$build/seilwelle.exe.part"; exit 1; }
mv -f "$build/seilwelle.exe.part" "$build/seilwelle.exe"
echo "built $build/seilwelle.exe"
