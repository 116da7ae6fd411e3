# shellcheck shell=bash disable=SC2034,SC2154  # sourced: build and prefix in, wine and wineserver out
# The environment in which the Windows programs run under Wine, sourced by
# test_windows.sh and wine_run.sh. Expects `build` (the Windows build
# folder, whose wine/ is the Wine prefix) and `prefix` (the dependencies'
# prefix from build_deps.sh); sets `wine` and `wineserver` and defines
# wine_boot, which makes the Wine prefix.

wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

export WINEPREFIX=$build/wine WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and Wine would ask for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine started in this locale reports code page 932, as a Japanese Windows;
# the programs find their DLLs through WINEPATH.
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# Debian's prebuilt mingw DLLs (libgcrypt) lie in its mingw sysroot.
export WINEPATH="Z:${prefix//\//\\}\\bin;Z:\\usr\\x86_64-w64-mingw32\\bin"
# Wine hands the Linux environment on: Tcl and Tk must find their own
# script libraries beside the DLLs, not the Linux ones.
unset TCL_LIBRARY TK_LIBRARY

# Makes (or updates) the Wine prefix. Windows that no window manager
# manages: Xvfb has none, and Wine would wait two seconds for one at each
# window that a test closes.
wine_boot() {
  "$wine" wineboot -i >/dev/null 2>&1
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
}
