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

wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" \
  -DTESSALY_WINDOWS_PREFIX="$prefix" \
  -DTESSALY_NATIVE_CLI="$linux_build/tessaly-cli"
cmake --build "$build" -j "$(nproc)"
# Every shipped .exe and .dll keeps ASLR and DEP; the programs are hardened.
"$here/check_hardening.sh" "$build" "$prefix"

export WINEPREFIX=$build/wine WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and Wine would ask for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine started in this locale reports code page 932, as a Japanese Windows;
# the programs find their DLLs through WINEPATH.
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# Debian's prebuilt mingw DLLs (libgcrypt) lie in its mingw sysroot.
export WINEPATH="Z:${prefix//\//\\}\\bin;Z:\\usr\\x86_64-w64-mingw32\\bin"
trap '"$wineserver" -k 2>/dev/null || true' EXIT
started=$(date +%s)
"$wine" wineboot -i >/dev/null 2>&1
# Windows that no window manager manages: Xvfb has none, and Wine would wait
# two seconds for one at each window that a test closes.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
echo "test_windows: Wine prefix ready in $(($(date +%s) - started))s"

ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
