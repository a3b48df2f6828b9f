#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer, UBSan) into build-fuzz/ and runs
# each for SECONDS (default 20; 0 runs until stopped with Ctrl+C), starting from the seed corpus in
# tests/fuzz/corpus/ and adding what it learns to build-fuzz/corpus/. Fails on the first finding,
# which is kept in build-fuzz/findings/. Names after SECONDS pick fuzzers: timeline options cp437.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-20}
shift || true
fuzzers=("$@")
[[ ${#fuzzers[@]} -gt 0 ]] || fuzzers=(timeline options cp437)
build=$root/build-fuzz

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEILWELLE_FUZZ=ON \
  -DSEILWELLE_WINDOW=OFF -DSEILWELLE_TESTS=OFF -DSEILWELLE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

mkdir -p "$build/findings"
for name in "${fuzzers[@]}"; do
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  echo "== fuzzing $name for ${seconds}s"
  # -timeout: one input taking seconds means a program that hangs; -rss_limit_mb: one that grows.
  "$build/tests/fuzz/${name}_fuzzer" "$corpus" "$root/tests/fuzz/corpus/$name" -max_total_time="$seconds" \
    -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/findings/$name-" 2>"$build/$name.log" \
    || { tail -n 40 "$build/$name.log" >&2; echo "fuzzer $name found a fault: see $build/findings/" >&2; exit 1; }
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)|DONE' "$build/$name.log" | tail -n 3
done
