#!/usr/bin/env bash
# Sets up, builds and starts the desktop program with the project root
# (which holds conf/) as its working directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "$root"
exec ./build/tessaly
