#!/usr/bin/env bash
# Proves the cross-built dependencies work: builds them if needed (or takes
# the prefix in TESSALY_WINDOWS_PREFIX), cross-builds
# smoke/ with the toolchain file, lays it out as a Windows program would ship
# (bin/ with the .exe and its DLLs, lib/ with Tcl/Tk's script libraries) and
# runs tclsh and the program under Wine and Xvfb with code page 932, in a
# throw-away Wine prefix.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
host=x86_64-w64-mingw32
# A given prefix is used as it is; otherwise build_deps.sh makes or finds it.
prefix=${TESSALY_WINDOWS_PREFIX:-$(bash "$here/build_deps.sh" | tail -n1)}

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-smoke.XXXXXX")
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEPREFIX=$work/wine WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and Wine would ask for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

nice -n 19 cmake -S "$here/smoke" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" \
  -DTESSALY_WINDOWS_PREFIX="$prefix" >"$work/cmake.log"
nice -n 19 cmake --build "$work/build" -j 2 >>"$work/cmake.log" ||
  { cat "$work/cmake.log"; exit 1; }

# shellcheck source=needed_dlls.sh
. "$(dirname "$0")/needed_dlls.sh"

app=$work/app
mkdir -p "$app/bin" "$app/lib"
cp "$work/build/smoke.exe" "$prefix"/bin/tclsh*.exe "$app/bin/"
dlls=$(needed_dlls "$app"/bin/*.exe | sort)
echo "smoke: DLLs beside the programs: ${dlls//$'\n'/ }"
for dll in $dlls; do cp "$(dll_source "$dll")" "$app/bin/"; done
# Tcl looks for its library in ../lib/tcl8.6 seen from its DLL, Tk for its
# own beside it; tcl8/ holds the modules (msgcat) that Tk's dialogs load.
cp -r "$prefix/lib/tcl8.6" "$prefix/lib/tcl8" "$prefix/lib/tk8.6" "$app/lib/"

cd "$work"
# Wine started in this locale reports code page 932, as a Japanese Windows.
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# Wine hands the environment on: Tcl and Tk must find their libraries alone.
unset TCL_LIBRARY TK_LIBRARY
echo 'puts "tclsh [info patchlevel], encoding [encoding system], [file tail [info library]]"' >one.tcl
# One display for the whole Wine session: a desktop that Wine starts without
# one (as wineboot would outside xvfb-run) never shows a window.
export wine app
# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -e
  started=$(date +%s)
  "$wine" wineboot -i >/dev/null 2>&1
  echo "smoke: Wine prefix made in $(($(date +%s) - started))s"
  "$wine" "$app/bin/"tclsh*.exe one.tcl
  "$wine" "$app/bin/smoke.exe"
'
