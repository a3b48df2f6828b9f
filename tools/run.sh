#!/usr/bin/env bash
# Builds the program alone into build-run/ (installing first what that needs, and nothing for the
# tests or the tools) and starts it in a window.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/tools/install-deps.sh" --run
cmake -S "$root" -B "$root/build-run" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSEILWELLE_RECORDER=OFF >/dev/null
cmake --build "$root/build-run" --target seilwelle -j"$(nproc)"
exec "$root/build-run/app/seilwelle"
