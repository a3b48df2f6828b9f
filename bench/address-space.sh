#!/usr/bin/env bash
# The recorder's address space (VmPeak) and resident memory (VmHWM) at their highest, read from
# /proc while it records, for each kind of output: what a memory limit such as `prlimit --as`
# meets. Usage: bench/address-space.sh [RECORDER]   (default build/record/seilwelle-record)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
recorder=${1:-$root/build/record/seilwelle-record}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The last reading before the process ends holds its highest marks: both only ever grow.
peak_of() {
  "$recorder" "$@" >/dev/null &
  local pid=$! peak="" hwm="" line
  while [[ -r /proc/$pid/status ]]; do
    while read -r line; do
      case $line in
        VmPeak:*) peak=${line#VmPeak:} ;;
        VmHWM:*) hwm=${line#VmHWM:} ;;
      esac
    done </proc/$pid/status 2>/dev/null || true
    sleep 0.002
  done
  wait "$pid"
  printf '%-28s VmPeak %10s   VmHWM %10s\n' "$label" "${peak//[[:space:]]/}" "${hwm//[[:space:]]/}"
}

echo "cores: $(nproc)"
label="one PNG"; peak_of --shape gs --frames 0:300 "$scratch/one.png"
label="PNG sequence, 300 frames"; peak_of --shape s --frames 0:300 "$scratch/f-%03d.png"
label="GIF, 300 frames"; peak_of --shape s --frames 0:300 "$scratch/a.gif"
label="GIF, 300 frames, scale 3"; peak_of --shape s --frames 0:300 --scale 3 "$scratch/b.gif"
label="sheet PDF 10x10"; peak_of --shape s --frames 0:99 --sheet 10x10 "$scratch/s.pdf"
label="sheet PNG 10x10, scale 2"; peak_of --shape s --frames 0:99 --sheet 10x10 --scale 2 "$scratch/s.png"
