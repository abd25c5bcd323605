#!/usr/bin/env bash
# Builds the fuzz targets with clang (address and undefined-behaviour sanitizers) and runs each
# for the given number of seconds, from the seed corpus kept here.
# Usage: fuzz/run.sh [SECONDS] [TARGET...]
# (targets: read_integer dialogue terminal_rendering terminal_answers line_editor)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(read_integer dialogue terminal_rendering terminal_answers line_editor)

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRACKET_BUILD_FUZZERS=ON -DBRACKET_SANITIZE=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

for target in "${targets[@]}"; do
  work=build-fuzz/corpus/$target
  mkdir -p "$work" build-fuzz/artifacts
  echo "fuzzing $target for $seconds s"
  build-fuzz/fuzz/fuzz_$target "$work" "fuzz/corpus/$target" -max_total_time="$seconds" \
    -artifact_prefix=build-fuzz/artifacts/$target- -print_final_stats=1
done
