#!/usr/bin/env bash
# Cross-builds Tessaly for Windows (the programs, the core's and the
# windows' tests, the fuzz replays) and runs the tests under Wine with code
# page 932, as on a Japanese Windows, together with the round trip between
# the Linux and the Windows tessaly-cli, the installer's check and the
# shipped files' hardening (check_hardening.sh). Needs a
# display for Wine (scripts/test.sh provides one).
#
#   test_windows.sh [LINUX_BUILD]   LINUX_BUILD holds the Linux tessaly-cli
#                                   for the round trip (default: build)
#
# The dependencies come from build_deps.sh (cached outside the clone); the
# Wine prefix is made by the run itself in build-windows/wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/scripts/windows
linux_build=$(cd "${1:-$root/build}" && pwd)
build=$root/build-windows

"$here/setup_cross.sh"
# Its progress shows; its last line is the prefix. (tee to /dev/stderr would
# reopen a log file that stderr goes to, from its start.)
prefix=$(bash "$here/build_deps.sh" | tee >(cat >&2) | tail -n1)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" \
  -DTESSALY_WINDOWS_PREFIX="$prefix" \
  -DTESSALY_NATIVE_CLI="$linux_build/tessaly-cli" -DTESSALY_WERROR=ON
cmake --build "$build" -j "$(nproc)"
# Every shipped .exe and .dll keeps ASLR and DEP; the programs are hardened.
"$here/check_hardening.sh" "$build" "$prefix"

# The Wine environment, also that of wine_run.sh (one test program again).
# shellcheck source=scripts/windows/wine_env.sh
source "$here/wine_env.sh"
trap '"$wineserver" -k 2>/dev/null || true' EXIT
started=$(date +%s)
wine_boot
echo "test_windows: Wine prefix ready in $(($(date +%s) - started))s"

ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
