#!/usr/bin/env bash
# Sets up and makes the Debian package tessaly_<version>_amd64.deb in the
# project folder, as Debian makes packages: debhelper (debian/) through
# dpkg-buildpackage, which builds the programs hardened, strips them into a
# debug symbols package (left in build-deb/), finds the library dependencies
# and adds the changelog and the copyright file.
#
# dpkg-buildpackage writes its packages into the folder above the source, so
# the source is copied into build-deb/ first, without build folders.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cd "$root"
version=$(dpkg-parsechangelog -S Version)
project_version=$(sed -n 's/^project(tessaly VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
if [[ "$version" != "$project_version" ]]; then
  echo "package: debian/changelog is at $version, CMakeLists.txt at $project_version"
  exit 1
fi

out=$root/build-deb
source=$out/tessaly-$version
rm -rf "$out"
mkdir -p "$source"
tar -c --exclude='./build*' --exclude=./.git --exclude='./tessaly_*.deb' \
  --exclude=./fuzz/corpus-run --exclude=./conf/tt.hed --exclude=./conf/dpath.hed \
  --exclude=./conf/pk.hed . | tar -x -C "$source"
(cd "$source" && dpkg-buildpackage -b -us -uc -j"$(nproc)") >"$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log"
  exit 1
}
cp "$out/tessaly_${version}_amd64.deb" "$root/"
ls -l "$root/tessaly_${version}_amd64.deb" "$out"/tessaly-dbgsym_*.deb
