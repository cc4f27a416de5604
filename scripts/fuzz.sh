#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a fixed number of executions (as
# many at once as there are cores), starting from its seed corpus in fuzz/corpus/<target>/.
# Inputs that the fuzzer finds go to a scratch directory, so the committed corpus stays as it is;
# a crash leaves its input in the working directory and fails the script.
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
# The targets run side by side, one per core; each one's output is shown whole, in the list's
# order, once it has ended.
fuzz_target() {
  local target=$1 seeds=()
  mkdir -p "$scratch/$target"
  [ -d "$top/fuzz/corpus/$target" ] && seeds=("$top/fuzz/corpus/$target")
  local status=0
  "$build/fuzz/${target}_fuzz" -runs="$runs" -print_final_stats=1 "$scratch/$target" "${seeds[@]}" \
    >"$scratch/$target.log" 2>&1 || status=$?
  echo "$status" >"$scratch/$target.status"
}
targets=()
while read -r target; do
  [ -n "$target" ] || continue
  targets+=("$target")
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  fuzz_target "$target" &
done <"$build/fuzz/targets.txt"
wait
failed=0
for target in "${targets[@]}"; do
  echo "== fuzzing $target ($runs runs)"
  cat "$scratch/$target.log"
  [ "$(cat "$scratch/$target.status")" -eq 0 ] || { echo "== $target failed"; failed=1; }
done
[ "$failed" -eq 0 ] || exit 1
echo "== fuzzing done"
