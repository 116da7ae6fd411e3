#!/usr/bin/env bash
# Sets up, builds and starts the desktop program with the project root
# (which holds conf/) as its working directory. Only the program and its
# documents module are built, not the test programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cd "$root"
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build --target tessaly documents_module -j "$(nproc)"
exec ./build/tessaly
