#!/usr/bin/env bash
# Builds the whole suite again with AddressSanitizer + UndefinedBehaviorSanitizer
# and runs every test, then does the same with ThreadSanitizer (the flows
# run workers beside the UI thread). Any sanitizer report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Line tables are all that a sanitizer's report reads (file and line of each
# frame); full debug information would only make the builds slower.
lines_only=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$root/scripts/build.sh" build-asan -DTESSALY_SANITIZE=address -DTESSALY_BENCH=OFF -DTESSALY_HEADER_CHECK=OFF -DTESSALY_WERROR=ON \
  "${lines_only[@]}"
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

unset ASAN_OPTIONS LSAN_OPTIONS
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/sanitizer/tsan.supp"
"$root/scripts/build.sh" build-tsan -DTESSALY_SANITIZE=thread -DTESSALY_BENCH=OFF -DTESSALY_HEADER_CHECK=OFF -DTESSALY_WERROR=ON \
  "${lines_only[@]}"
ctest --test-dir build-tsan --output-on-failure -j "$(nproc)"
