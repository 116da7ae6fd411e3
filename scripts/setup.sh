#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tessaly
# needs. Does nothing when all of them are present.
set -euo pipefail

packages=(
  # toolchain
  build-essential g++ cmake pkg-config git
  # libraries
  tcl-dev tk8.6-dev libicu-dev libzip-dev libxml2-dev libfontconfig-dev
  # protected mode's cipher (AES-256-SIV); OpenSSL's, a second implementation,
  # only checks it in the tests
  libgcrypt20-dev libssl-dev
  # files dropped on the main window (the Tk extension for X11 drag and drop)
  tkdnd
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # sanitizer and fuzzing builds; the format check; clang-tidy for the
  # build with -DTESSALY_TIDY=ON
  clang libclang-rt-14-dev clang-format clang-tidy
  # a display for the GUI tests and screenshots; a pointer moved through the
  # X server's test extension for the drag-and-drop test
  xvfb xauth x11-utils imagemagick xdotool
  # Japanese fonts: IPAGothic for the windows' layout, Noto CJK as fallback
  fonts-ipafont-gothic fonts-noto-cjk
  # building test fixtures; the check that docs/structure.svg is current
  zip unzip python3
  # the Debian package, made with debhelper; its manual pages from scdoc
  dpkg-dev file debhelper scdoc
  # the Debian package's checks: lintian, hardening-check (devscripts), the
  # AppStream metadata and the desktop entry's validators, man for the pages
  lintian devscripts appstream desktop-file-utils man-db
  # access lists (setfacl) that give other users write, and accounts made by
  # the key trust tests (useradd, groupadd: in passwd, always present)
  acl
  # localedef's sources: a test makes a Shift_JIS locale of its own
  locales
  # the fault sweep of tessaly-cli's system calls (scripts/fault_sweep.py)
  strace
  # a real word processor that opens the written Word documents in the tests
  # and makes the Word fixtures (about 85 MB to fetch, under a minute here)
  libreoffice-writer-nogui
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
