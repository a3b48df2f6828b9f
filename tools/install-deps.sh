#!/usr/bin/env bash
# Installs the Debian packages that building and running seilwelle need, with --test also those
# its tests need, if any is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libgtest-dev libbenchmark-dev libpng-dev libgif-dev libx11-dev
)
if [[ ${1:-} == --test ]]; then
  # The real-window tests, the font source, and the browser build with its headless browser test.
  packages+=(xvfb xdotool imagemagick x11-utils x11-apps console-data python3 emscripten chromium nodejs npm)
fi

if ! command -v apt-get >/dev/null 2>&1 || [[ ! -f /etc/debian_version ]]; then
  echo "seilwelle needs these Debian packages (install them with your system's tools): ${packages[*]}" >&2
  exit 1
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed' && return 0
  # Node.js from its own repository brings npm along and conflicts with Debian's npm package.
  [[ $1 == npm ]] && command -v npm >/dev/null 2>&1
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "seilwelle needs these Debian packages, run as root to install them: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q "${missing[@]}"
