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
# Runs one stage and says how long it took, so that a slow stage shows. A
# stage that fails says how to run it again by itself (a test stage only
# its failed tests), under a display like this run's.
stage() {
  local name=$1 started=$SECONDS status=0
  shift
  "$@" || status=$?
  if ((status != 0)); then
    local again=("$@")
    [[ "$1" == ctest ]] && again+=(--rerun-failed)
    [[ -n "${TESSALY_UNDER_XVFB:-}" ]] &&
      again=(xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "${again[@]}")
    echo "test: $name failed (status $status); to run it again:" >&2
    echo "  cd $(printf '%q' "$root") && $(printf '%q ' "${again[@]}")" >&2
    exit "$status"
  fi
  echo "test: $name took $((SECONDS - started)) s (in all $SECONDS s)"
}

stage "format check" "$root/scripts/check_format.sh"
# The benchmarks are programs that no stage runs: the test build leaves them
# out (scripts/build.sh alone builds them).
# Warnings are errors in every build of this command (TESSALY_WERROR).
stage "build" "$root/scripts/build.sh" build -DTESSALY_BENCH=OFF -DTESSALY_WERROR=ON
stage "Linux tests" ctest --test-dir build --output-on-failure -j "$(nproc)"
# Every system call of tessaly-cli failed once, under strace (about 1.5 min).
stage "fault sweep of tessaly-cli" python3 "$root/scripts/fault_sweep.py" build/tessaly-cli
# The core-only tree (-DTESSALY_GUI=OFF: tessaly-cli and the core, no Tk)
# still configures, builds and passes.
stage "core-only build" "$root/scripts/build.sh" build-core -DTESSALY_GUI=OFF \
  -DTESSALY_BENCH=OFF -DTESSALY_HEADER_CHECK=OFF -DTESSALY_WERROR=ON
stage "core-only tests" ctest --test-dir build-core -L core --output-on-failure -j "$(nproc)"

# The Debian package, made as package.sh makes it, under lintian and the
# other checks of Debian's packages; the test build's programs hardened too.
stage "Debian package and its checks" bash -c \
  '"$1/scripts/package.sh" && "$1/packaging/check_package.sh" "$1"/tessaly_*_amd64.deb "$1/build"' \
  - "$root"

# The Windows build under Wine, with the round trip against build/tessaly-cli.
stage "Windows build and tests" "$root/scripts/windows/test_windows.sh" build

# The same suite under the sanitizers.
stage "sanitizer builds and tests" "$root/scripts/test_sanitizers.sh"
