#!/usr/bin/env bash
# Builds the Debian package build-deb/seilwelle_VERSION_ARCH.deb (installing first what that
# needs, nothing for the tests). Install it with: apt install ./build-deb/seilwelle_*.deb
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-deb
"$root/tools/install-deps.sh" --package
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEILWELLE_TESTS=OFF -DSEILWELLE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/seilwelle_*.deb
