#!/usr/bin/env bash
# Makes the pictures of the German guide (docs/bilder/) with the recorder, from a build directory
# (default build/). The pictures are committed so that the guide reads on any page that shows
# Markdown; run this again whenever the program's picture changes.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
record=$build/tools/seilwelle-record
out=$root/docs/bilder
[[ -x $record ]] || { echo "build the recorder first: cmake --build $build --target seilwelle-record" >&2; exit 1; }
mkdir -p "$out"

# The narrow hump's crest reaches the end 45 frames after its click, and 20 frames later the
# reflected hump is well on its way back.
"$record" --end fest --shape gs --frames 45:45 "$out/festes-ende.png"
"$record" --end fest --shape gs --frames 65:65 "$out/festes-ende-zurueck.png"
"$record" --end lose --shape gs --frames 45:45 "$out/loses-ende.png"
"$record" --end lose --shape gs --frames 65:65 "$out/loses-ende-zurueck.png"
# One axis: the mirror construction beyond the end, half the hump already past it.
"$record" --end fest --axes 1 --shape gs --frames 48:48 "$out/spiegelung.png"
# The sine wave once its reflection has come back all the way: y3 stands.
"$record" --end fest --shape s --frames 160:160 "$out/sinus-festes-ende.png"
"$record" --end lose --shape s --frames 160:160 "$out/sinus-loses-ende.png"
