#!/usr/bin/env bash
# Sets up, builds the two programs in a release build and makes the Debian
# package tessaly_<version>_amd64.deb in the project folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cd "$root"
# Only the installed programs are built: the package needs no tests.
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTESSALY_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
cmake --build build-deb -j "$(nproc)" --target tessaly tessaly-cli
(cd build-deb && cpack -G DEB)
cp build-deb/tessaly_*_amd64.deb "$root/"
ls -l "$root"/tessaly_*_amd64.deb
