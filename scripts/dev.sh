#!/usr/bin/env bash
# The inner loop: configures the build folder without the benchmarks (only
# when it has not been configured yet), builds core_tests and what it runs
# (tessaly-cli and its documents module, the fault library), and runs the
# core's tests. Further arguments go to ctest, e.g. `scripts/dev.sh -R Csv`.
# The folder is build/ (the one the test command builds), or
# $TESSALY_DEV_BUILD.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${TESSALY_DEV_BUILD:-$root/build}
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALY_BENCH=OFF
fi
cmake --build "$dir" --target core_tests -j "$(nproc)"
ctest --test-dir "$dir" -L core --output-on-failure -j "$(nproc)" "$@"
