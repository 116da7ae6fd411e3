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
# Runs one stage and says how long it took, so that a slow stage shows.
stage() {
  local name=$1 started=$SECONDS
  shift
  "$@"
  echo "test: $name took $((SECONDS - started)) s (in all $SECONDS s)"
}

stage "format check" "$root/scripts/check_format.sh"
# The benchmarks are programs that no stage runs: the test build leaves them
# out (scripts/build.sh alone builds them).
stage "build" "$root/scripts/build.sh" build -DTESSALY_BENCH=OFF
stage "Linux tests" ctest --test-dir build --output-on-failure -j "$(nproc)"
# Every system call of tessaly-cli failed once, under strace (about 1.5 min).
stage "fault sweep of tessaly-cli" python3 "$root/scripts/fault_sweep.py" build/tessaly-cli

# The Debian package, made as package.sh makes it, under lintian and the
# other checks of Debian's packages; the test build's programs hardened too.
stage "Debian package and its checks" bash -c \
  '"$1/scripts/package.sh" && "$1/packaging/check_package.sh" "$1"/tessaly_*_amd64.deb "$1/build"' \
  - "$root"

# The Windows build under Wine, with the round trip against build/tessaly-cli.
stage "Windows build and tests" "$root/scripts/windows/test_windows.sh" build

# The same suite under the sanitizers.
stage "sanitizer builds and tests" "$root/scripts/test_sanitizers.sh"
