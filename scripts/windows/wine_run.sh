#!/usr/bin/env bash
# Runs one Windows program of the Windows build under Wine in the
# environment of the test run (wine_env.sh), from the build folder as ctest
# does, e.g. one failing test again:
#
#   scripts/windows/wine_run.sh core_tests.exe --gtest_filter='CsvReadTest.*'
#
# The build folder is build-windows/ (or $TESSALY_WINDOWS_BUILD), built by
# test_windows.sh; its Wine prefix is made on the first run. Without a
# display the program runs under a private Xvfb server.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [[ $# -lt 1 ]]; then
  echo "usage: $0 PROGRAM.exe [ARGUMENT...]" >&2
  exit 2
fi
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$0" "$@"
fi
build=$(cd "${TESSALY_WINDOWS_BUILD:-$root/build-windows}" && pwd)
prefix=$(sed -n 's/^TESSALY_WINDOWS_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
if [[ -z "$prefix" ]]; then
  echo "$0: $build is no Windows build (no TESSALY_WINDOWS_PREFIX)" >&2
  exit 2
fi
# shellcheck source=scripts/windows/wine_env.sh
source "$root/scripts/windows/wine_env.sh"
program=$1
shift
[[ "$program" == */* ]] || program=$build/$program
trap '"$wineserver" -k 2>/dev/null || true' EXIT
wine_boot
cd "$build"
status=0
"$wine" "$program" "$@" || status=$?
exit "$status"
