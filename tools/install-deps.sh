#!/usr/bin/env bash
# Installs the Debian packages seilwelle needs, if any is missing:
#   install-deps.sh --run      what building and starting the program needs, nothing more
#   install-deps.sh --package  what building the Debian package needs: that, the tools, debhelper
#   install-deps.sh --web      what building and serving the browser page needs (with its icons)
#   install-deps.sh --windows  what building the Windows program needs (with its icon)
#   install-deps.sh --release  what tools/release.sh needs: the package, the page and the Windows program
#   install-deps.sh            what building everything needs: the package, the tests, the benchmarks
#   install-deps.sh --test     all of that and what the test command needs besides
# It looks first. When everything is there it does nothing, on any system. When something is
# missing it installs it with apt-get on Debian (as root, or through sudo for an ordinary user),
# and elsewhere names what is missing and stops.
set -euo pipefail

# One line per Debian package: the package, then how to see without dpkg that what it brings is
# there: "command NAME", "header FILE" (found by the C++ compiler), "file PATH", or "fuzzer" (clang++
# links a libFuzzer program with the sanitizers; seen only once clang is there, after the others).
run_packages=(
  "cmake               command cmake"
  "g++                 command g++"
  "make                command make"
  "pkg-config          command pkg-config"
  "libsdl2-dev         header SDL2/SDL.h"
  # msgfmt, which compiles the German messages (po/de.po) the programs speak in a German locale.
  "gettext             command msgfmt"
  # The icon tool, which draws the icon that the install layout holds.
  "libpng-dev          header png.h"
  # A scaled window scaled by the X server (XRender through shared images); without them the
  # program scales it itself.
  "libxrender-dev      header X11/extensions/Xrender.h"
  "libxext-dev         header X11/extensions/XShm.h"
)
package_packages=(
  # The recorder's GIFs.
  "libgif-dev          header gif_lib.h"
  # The recorder's time diagrams and contact sheets: cairo, and DejaVu Sans for their labels.
  "libcairo2-dev       header cairo/cairo.h"
  "fonts-dejavu-core   file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  # The guide's web page, made from docs/anleitung.md.
  "pandoc              command pandoc"
  # Debian's own tools that build the package from debian/: dpkg-buildpackage and debhelper.
  "dpkg-dev            command dpkg-buildpackage"
  "debhelper           command dh"
)
build_packages=(
  # The German locale the message tests make for themselves with localedef.
  "locales             file /usr/share/i18n/locales/de_DE"
  "libgtest-dev        header gtest/gtest.h"
  "libbenchmark-dev    header benchmark/benchmark.h"
  "libx11-dev          header X11/Xlib.h"
  # The yardstick of the GIF benchmark (bench/gif-bench.sh): gifsicle -O3 of the recorder's GIFs.
  "gifsicle            command gifsicle"
)
# The browser page: Emscripten, pandoc for the guide it carries, and dpkg-source to unpack Debian's giflib source package for it.
web_packages=(
  "emscripten          command emcc"
  "python3             command python3"
  # The guide for teachers inside the page, made from docs/anleitung.md.
  "pandoc              command pandoc"
  "dpkg-dev            command dpkg-source"
)
test_packages=(
  # The real-window tests and the installed package's start under a private X server.
  "xvfb                command Xvfb"
  "xdotool             command xdotool"
  "imagemagick         command convert"
  "x11-utils           command xwininfo"
  "x11-apps            command xwd"
  # The font source and its converter.
  "console-data        file /usr/share/consolefonts/default8x16.psf.gz"
  "python3             command python3"
  # The recorder's PDFs read back: their text, page size and embedded images.
  "poppler-utils       command pdfimages"
  # The editable worksheet laid out as a teacher's LibreOffice lays it out, its pages counted.
  "libreoffice-writer-nogui  command soffice"
  # The finished worksheet: its one source made into an editable DOCX and an HTML page, which
  # Chromium prints as the PDF.
  "pandoc              command pandoc"
  # The SCORM package's manifest checked against SCORM 1.2's schemas.
  "libxml2-utils       command xmllint"
  # The validators for the desktop entry, the metainfo, the manual pages and the package.
  "desktop-file-utils  command desktop-file-validate"
  "appstream           command appstreamcli"
  "man-db              command man"
  "lintian             command lintian"
  # The browser build and its headless browser test.
  "emscripten          command emcc"
  "chromium            command chromium"
  "nodejs              command node"
  "npm                 command npm"
  # The fuzzers: clang, and its libFuzzer and sanitizer runtimes, whose Debian packages carry
  # clang's major version (@ below) and are found by linking a fuzzer.
  "clang               command clang++"
  "libfuzzer-@-dev     fuzzer"
  "libclang-rt-@-dev   fuzzer"
  # The Windows program's test under wine, with a window manager that closes windows at once.
  "wine                command wine"
  "wine64              file /usr/lib/wine/wine64"
  "openbox             command openbox"
)
# The Windows program: the cross compiler, pandoc and python3 for the guide it carries, dpkg-source to unpack Debian's SDL2 source package, and
# the native icon tool, which needs no more than the program does.
windows_packages=(
  "g++-mingw-w64-x86-64-posix  command x86_64-w64-mingw32-g++-posix"
  # The guide for teachers the program carries, made from docs/anleitung.md.
  "pandoc              command pandoc"
  "python3             command python3"
  "dpkg-dev            command dpkg-source"
)

# The release's own: npm fetches SCORM 1.2's schema files for the SCORM package (tools/scorm-schemas.sh).
release_packages=(
  "npm                 command npm"
)

case ${1:-} in
  --run) wanted=("${run_packages[@]}") ;;
  --package) wanted=("${run_packages[@]}" "${package_packages[@]}") ;;
  "") wanted=("${run_packages[@]}" "${package_packages[@]}" "${build_packages[@]}") ;;
  --web) wanted=("${run_packages[@]}" "${web_packages[@]}") ;;
  --windows) wanted=("${run_packages[@]}" "${windows_packages[@]}") ;;
  --release) wanted=("${run_packages[@]}" "${package_packages[@]}" "${web_packages[@]}" "${windows_packages[@]}"
    "${release_packages[@]}") ;;
  --test) wanted=("${run_packages[@]}" "${package_packages[@]}" "${build_packages[@]}" "${windows_packages[@]}"
    "${release_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [--run | --package | --web | --windows | --release | --test]" >&2; exit 2 ;;
esac

is_debian() { [[ -f /etc/debian_version ]] && command -v apt-get >/dev/null 2>&1 && command -v dpkg-query >/dev/null 2>&1; }

header_found() { printf '#include <%s>\n' "$1" | c++ -E -x c++ - >/dev/null 2>&1; }

# Whether what the package brings is there, whoever installed it.
provided() {
  local kind=$1 what=$2
  case $kind in
    command) command -v "$what" >/dev/null 2>&1 ;;
    header) command -v c++ >/dev/null 2>&1 && header_found "$what" ;;
    file) [[ -e $what ]] ;;
  esac
}

installed() {
  local package=$1
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'
}

# A program with libFuzzer's entry point, linked as tools/fuzz.sh builds the fuzzers.
fuzzer_links() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local scratch linked=1
  scratch=$(mktemp -d)
  if printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' |
    clang++ -fsanitize=fuzzer,address,undefined -x c++ - -o "$scratch/fuzzer" >/dev/null 2>&1; then
    linked=0
  fi
  rm -rf "$scratch"
  return $linked
}

# The fuzzer packages for the clang that is installed: its major version in place of the @.
clang_major() { clang++ -dumpversion | cut -d. -f1; }

# The wanted packages that are not there, out of lines of the tables above; the "fuzzer" lines
# only when asked with --fuzzer, once clang is installed.
missing_of() {
  local fuzzer_round=$1 line package kind what
  shift
  missing=()
  for line in "$@"; do
    read -r package kind what <<<"$line"
    if [[ $kind == fuzzer ]]; then
      $fuzzer_round || continue
      fuzzer_links && continue
      package=${package//@/$(clang_major)}
    elif $fuzzer_round; then
      continue
    fi
    [[ " ${missing[*]} " == *" $package "* ]] && continue  # a package two sets share
    if [[ $kind == fuzzer ]]; then
      missing+=("$package")
    elif is_debian; then
      # Node.js from its own repository brings npm along and conflicts with Debian's npm package.
      installed "$package" || { [[ $package == npm ]] && provided "$kind" "$what"; } || missing+=("$package")
    else
      provided "$kind" "$what" || missing+=("$package")
    fi
  done
}

install_missing() {
  [[ ${#missing[@]} -eq 0 ]] && return 0
  if ! is_debian; then
    echo "seilwelle needs what these Debian packages hold; install the same with your system's tools: ${missing[*]}" >&2
    exit 1
  fi
  local as_root=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "seilwelle needs these Debian packages; install them as root (apt-get install ${missing[*]})" >&2
      exit 1
    fi
    echo "seilwelle needs these Debian packages and installs them with sudo: ${missing[*]}" >&2
    as_root=(sudo)
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q -o DPkg::Lock::Timeout=600
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=600 "${missing[@]}"
}

missing_of false "${wanted[@]}"
install_missing
missing_of true "${wanted[@]}"
if [[ ${#missing[@]} -gt 0 ]]; then
  install_missing
  fuzzer_links || { echo "clang++ links no libFuzzer program even with ${missing[*]} installed" >&2; exit 1; }
fi
