#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing seilwelle need, if any is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libgtest-dev libbenchmark-dev libpng-dev libgif-dev libx11-dev
  xvfb xdotool imagemagick x11-utils x11-apps console-data python3
)

if ! command -v apt-get >/dev/null 2>&1 || [[ ! -f /etc/debian_version ]]; then
  echo "seilwelle needs these Debian packages (install them with your system's tools): ${packages[*]}" >&2
  exit 1
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "seilwelle needs these Debian packages, run as root to install them: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q "${missing[@]}"
