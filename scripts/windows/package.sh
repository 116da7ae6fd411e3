#!/usr/bin/env bash
# Makes the Windows downloads from a Windows build folder: the installer
# Tessaly-<version>-setup.exe (NSIS) and the portable zip
# Tessaly-<version>-portable.zip, both from the program laid out by
# stage_app.sh. Prints the two paths.
#
#   package.sh BUILD_FOLDER PREFIX OUT_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/scripts/windows
build=$(cd "$1" && pwd) prefix=$2
mkdir -p "$3"
out=$(cd "$3" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

stage=$out/stage/Tessaly
"$here/stage_app.sh" "$build" "$prefix" "$stage" >/dev/null

setup=$out/Tessaly-$version-setup.exe
makensis -V2 -DVERSION="$version" -DAPPDIR="$stage" -DOUTFILE="$setup" \
  "$root/packaging/windows/tessaly.nsi"

# The portable copy works in its own folder (bin\portable tells it so).
portable=$out/portable
rm -rf "$portable" "$out/Tessaly-$version-portable.zip"
mkdir -p "$portable"
cp -r "$stage" "$portable/"
: >"$portable/Tessaly/bin/portable"
# How to add the "送る" menu's entries by hand, which the installer makes.
# An ASCII name: zip marks no name as UTF-8, and Explorer would read a
# Japanese one in the local code page.
cp "$root/packaging/windows/send_to_menu.txt" "$portable/Tessaly/sendto.txt"
(cd "$portable" && zip -q -r -9 "$out/Tessaly-$version-portable.zip" Tessaly)
rm -rf "$portable" "$out/stage"

echo "$setup"
echo "$out/Tessaly-$version-portable.zip"
