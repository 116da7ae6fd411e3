#!/usr/bin/env bash
# Installs the Debian packages that cross-build Tessaly's Windows dependencies
# with mingw-w64 and run the results under Wine, and generates the glibc locale
# ja_JP.UTF-8 (Wine started with LANG=ja_JP.UTF-8 uses code page 932).
# Does nothing when all of it is present.
set -euo pipefail

packages=(
  # the mingw-w64 cross compilers, posix threads variant (std::thread works)
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  # zlib built for mingw: Tcl and libzip link it
  libz-mingw-w64-dev
  # protected mode's cipher, prebuilt for mingw by Debian (DLLs in
  # /usr/x86_64-w64-mingw32/bin)
  libgcrypt-mingw-w64-dev libgpg-error-mingw-w64-dev
  # fetching and unpacking the Debian source packages
  dpkg-dev
  # native tools for the source builds; ICU's tools package its data
  build-essential cmake pkg-config python3 icu-devtools
  # a native tclsh: Tcl's cross build runs it to install its script library
  tcl
  # running the cross-built programs, with a display for Tk
  wine64 xvfb xauth
  # ja_JP.UTF-8 for Wine's code page 932
  locales
  # the Windows installer and the portable zip
  nsis zip
  # a real drop on the program from a Linux drag source (tests/wine_x11_drop.sh)
  tkdnd xdotool x11-utils imagemagick
)

if [[ $(id -u) -eq 0 ]]; then
  sudo=()
else
  sudo=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} > 0)); then
  echo "setup_cross: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The locale is listed in /etc/locale.gen so that a later locale-gen keeps it;
# --keep-existing leaves the locales already generated alone.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  echo "setup_cross: generating the locale ja_JP.UTF-8"
  if grep -q '^# *ja_JP.UTF-8 UTF-8' /etc/locale.gen; then
    "${sudo[@]}" sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
  elif ! grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'ja_JP.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo[@]}" locale-gen --keep-existing
fi
