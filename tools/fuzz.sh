#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer, UBSan) into build-fuzz/ and runs
# each for SECONDS (default 20; 0 runs until stopped with Ctrl+C), starting from the seed corpus in
# tests/fuzz/corpus/ and what earlier runs learnt in build-fuzz/corpus/, where it adds what it
# learns. With --check it starts from the seed corpus alone and keeps nothing, so that its time
# stays the same from run to run (the test command's way). The fuzzers run side by side, each with
# its log in build-fuzz/NAME.log; a finding fails the run, names its fuzzer and is kept in
# build-fuzz/findings/. Names after SECONDS pick fuzzers: timeline options cp437.
#   tools/fuzz.sh [--check] [SECONDS] [NAME...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
check=false
if [[ ${1:-} == --check ]]; then
  check=true
  shift
fi
seconds=${1:-20}
shift || true
fuzzers=("$@")
[[ ${#fuzzers[@]} -gt 0 ]] || fuzzers=(timeline options cp437)
build=$root/build-fuzz

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEILWELLE_FUZZ=ON \
  -DSEILWELLE_WERROR=ON -DSEILWELLE_WINDOW=OFF -DSEILWELLE_TESTS=OFF -DSEILWELLE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

mkdir -p "$build/findings"
scratch=$(mktemp -d)
fuzzing=()
stop_fuzzers() {
  local pid
  for pid in "${fuzzing[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait
  rm -rf "$scratch"
}
trap stop_fuzzers EXIT

# Runs one fuzzer to its end, its output in build-fuzz/NAME.log.
fuzz() {
  local name=$1 corpus=$build/corpus/$1
  $check && corpus=$scratch/$name
  mkdir -p "$corpus"
  local dictionary=()
  [[ -f $root/tests/fuzz/$name.dict ]] && dictionary=(-dict="$root/tests/fuzz/$name.dict")
  # -timeout: one input taking seconds means a program that hangs; -rss_limit_mb: one that grows.
  "$build/tests/fuzz/${name}_fuzzer" "$corpus" "$root/tests/fuzz/corpus/$name" -max_total_time="$seconds" \
    "${dictionary[@]}" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name-" >"$build/$name.log" 2>&1
}

# The fuzzers side by side, each for the whole time; then each one's summary, or its finding.
echo "== fuzzing ${fuzzers[*]} side by side for ${seconds}s"
for name in "${fuzzers[@]}"; do
  fuzz "$name" &
  fuzzing+=($!)
done
found=()
for i in "${!fuzzers[@]}"; do
  name=${fuzzers[$i]}
  if wait "${fuzzing[$i]}"; then
    echo "-- $name"
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$build/$name.log"
  else
    echo "-- $name found a fault:" >&2
    tail -n 40 "$build/$name.log" >&2
    found+=("$name")
  fi
done
fuzzing=()
[[ ${#found[@]} -eq 0 ]] || { echo "fuzzer found a fault: ${found[*]}; see $build/findings/" >&2; exit 1; }
