#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a fixed number of executions,
# starting from its seed corpus in fuzz/corpus/<target>/. Inputs that the fuzzer finds go to a
# scratch directory, so the committed corpus stays as it is; a crash leaves its input in the
# working directory and fails the script.
#   scripts/fuzz.sh [build-dir]       FUZZ_RUNS=<n> sets the executions per target (20000).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-fuzz}
runs=${FUZZ_RUNS:-20000}

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DKVAPLIN_FUZZ=ON -DKVAPLIN_TESTS=OFF -DKVAPLIN_BENCHMARKS=OFF -DKVAPLIN_WERROR=ON >/dev/null
cmake --build "$build" --target fuzz_targets

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
while read -r target; do
  [ -n "$target" ] || continue
  echo "== fuzzing $target ($runs runs)"
  mkdir -p "$scratch/$target"
  seeds=()
  [ -d "$top/fuzz/corpus/$target" ] && seeds=("$top/fuzz/corpus/$target")
  "$build/fuzz/${target}_fuzz" -runs="$runs" -print_final_stats=1 "$scratch/$target" "${seeds[@]}"
done <"$build/fuzz/targets.txt"
echo "== fuzzing done"
