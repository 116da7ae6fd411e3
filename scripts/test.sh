#!/usr/bin/env bash
# Sets up, builds and runs every test. The GUI tests need a display: without
# one, the whole run happens under a private Xvfb server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

if [[ -z "${DISPLAY:-}" && -z "${TESSALY_UNDER_XVFB:-}" ]]; then
  export TESSALY_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$0" "$@"
fi

cd "$root"
"$root/scripts/check_format.sh"
"$root/scripts/build.sh" build
ctest --test-dir build --output-on-failure -j "$(nproc)"

# The Windows build under Wine, with the round trip against build/tessaly-cli.
"$root/scripts/windows/test_windows.sh" build

# The same suite under the sanitizers.
"$root/scripts/test_sanitizers.sh"
