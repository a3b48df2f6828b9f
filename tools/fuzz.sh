#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer, UBSan) into build-fuzz/ and runs
# each for SECONDS (default 20; 0 runs until stopped with Ctrl+C), starting from the seed corpus in
# tests/fuzz/corpus/ and what earlier runs learnt in build-fuzz/corpus/, where it adds what it
# learns. With --check it starts from the seed corpus alone and keeps nothing, so that its time
# stays the same from run to run (the test command's way). Fails on the first finding, which is
# kept in build-fuzz/findings/. Names after SECONDS pick fuzzers: timeline options cp437.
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
trap 'rm -rf "$scratch"' EXIT
for name in "${fuzzers[@]}"; do
  corpus=$build/corpus/$name
  $check && corpus=$scratch/$name
  mkdir -p "$corpus"
  dictionary=()
  [[ -f $root/tests/fuzz/$name.dict ]] && dictionary=(-dict="$root/tests/fuzz/$name.dict")
  echo "== fuzzing $name for ${seconds}s"
  # -timeout: one input taking seconds means a program that hangs; -rss_limit_mb: one that grows.
  "$build/tests/fuzz/${name}_fuzzer" "$corpus" "$root/tests/fuzz/corpus/$name" -max_total_time="$seconds" \
    "${dictionary[@]}" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name-" 2>"$build/$name.log" \
    || { tail -n 40 "$build/$name.log" >&2; echo "fuzzer $name found a fault: see $build/findings/" >&2; exit 1; }
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$build/$name.log"
done
