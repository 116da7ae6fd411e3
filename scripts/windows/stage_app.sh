#!/usr/bin/env bash
# Lays out the Windows program as it ships, from a Windows build folder:
#
#   <out>/bin/tessaly.exe, tessaly-cli.exe and the DLLs they import
#   <out>/lib/tcl8.6, tcl8, tk8.6   Tcl's and Tk's script libraries
#   <out>/fonts/ipag.ttf            IPA Gothic (the windows' layout) and its licence
#   <out>/conf/                     the supplied icon and help texts
#
# The executables and DLLs are stripped. The installer and the portable zip
# are made from this folder.
#
#   stage_app.sh BUILD_FOLDER PREFIX OUT
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1 prefix=$2 out=$3
host=x86_64-w64-mingw32

# shellcheck source=needed_dlls.sh
. "$(dirname "$0")/needed_dlls.sh"

rm -rf "$out"
mkdir -p "$out/bin" "$out/lib" "$out/fonts" "$out/conf"
for exe in tessaly.exe tessaly-cli.exe; do
  "$host-strip" --strip-unneeded -o "$out/bin/$exe" "$build/$exe"
done
for dll in $(needed_dlls "$out"/bin/*.exe | sort); do
  source=$(dll_source "$dll")
  "$host-strip" --strip-unneeded -o "$out/bin/$dll" "$source"
  # Debian's prebuilt mingw DLLs (libgcrypt and libgpg-error, under the
  # LGPL) travel with their package's copyright file, beside them.
  if [[ $source == /usr/$host/bin/* ]]; then
    package=$(dpkg-query -S "$source" | head -n1 | cut -d: -f1)
    cp "/usr/share/doc/$package/copyright" "$out/bin/${dll%.dll}.copyright.txt"
  fi
done
# Tcl finds lib/tcl8.6 from its DLL's folder's parent, Tk its library
# beside it; tcl8/ holds the modules (msgcat) that Tk's dialogs load.
cp -r "$prefix/lib/tcl8.6" "$prefix/lib/tcl8" "$prefix/lib/tk8.6" "$out/lib/"
# IPA Gothic from Debian's fonts-ipafont-gothic, with the licence that must
# travel with it.
cp /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf "$out/fonts/"
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$out/fonts/IPA_Font_License.txt"
cp "$root"/conf/favicon.ico "$root"/conf/sreadme.txt "$root"/conf/stexteditor.txt "$out/conf/"
echo "stage_app: $(du -sh "$out" | cut -f1) in $out"
