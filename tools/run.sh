#!/usr/bin/env bash
# Builds seilwelle (installing what the build needs first) and starts it in a window.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target seilwelle -j"$(nproc)"
exec "$root/build/app/seilwelle"
