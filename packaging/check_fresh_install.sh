#!/usr/bin/env bash
# Proves the Debian package on a throw-away Debian 12 root (it removes system
# packages, so it refuses to run without --throwaway-root):
#   ../shared/tools/fresh-machine/check with
#   FRESH_TEST_CMD='packaging/check_fresh_install.sh --throwaway-root'
# It builds the package, removes the libraries and the font that the package
# must bring itself, installs the package with apt-get, runs tessaly-cli,
# starts the installed launcher for a new user under Xvfb, and removes the
# package again, checking that the user's key stays.
set -euo pipefail
[[ "${1:-}" == --throwaway-root ]] || { echo "usage: $0 --throwaway-root (removes system packages)"; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export DEBIAN_FRONTEND=noninteractive

scripts/package.sh
deb=$(ls "$root"/tessaly_*_amd64.deb)

echo "== removing what the package must bring itself"
apt-get purge -y -q --auto-remove libtk8.6 libtcl8.6 libicu72 libzip4 libxml2 fonts-ipafont-gothic tkdnd >/dev/null
for p in libtk8.6 libtcl8.6 libicu72 libzip4 libxml2 fonts-ipafont-gothic tkdnd; do
  ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" || { echo "$p still installed"; exit 1; }
done

echo "== apt-get install $deb"
apt-get install -y -q "$deb"
for bin in /usr/bin/tessaly-cli /usr/libexec/tessaly/tessaly; do
  if ldd "$bin" | grep -q "not found"; then ldd "$bin"; exit 1; fi
done
tessaly-cli --help | head -n 3
# The manual pages, in both languages, and the AppStream metadata.
[[ $(man -L C -w tessaly-cli) == /usr/share/man/man1/tessaly-cli.1.gz ]]
[[ $(man -L ja -w tessaly) == /usr/share/man/ja/man1/tessaly.1.gz ]]
[[ -s /usr/share/metainfo/org.example.tessaly.metainfo.xml ]]

echo "== the installed launcher, for a new user, under Xvfb"
apt-get install -y -q --no-install-recommends xvfb xauth x11-utils >/dev/null
export HOME=/tmp/new-user
mkdir -p "$HOME"
Xvfb :77 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=:77
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
tessaly &
program=$!
key="$HOME/.local/share/tessaly/conf/tt.hed"
for _ in $(seq 1 200); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Tessaly"' && [[ -s "$key" ]] && break
  sleep 0.1
done
xwininfo -root -tree | grep '"Tessaly"'
kill -0 "$program"
kill "$program"; wait "$program" || true
saved_key=$(cat "$key")
echo "key made: $key"

# Waits up to 20 s for a window of that title, and fails without one.
wait_for_window() {
  for _ in $(seq 1 200); do
    LC_ALL=C.UTF-8 xwininfo -root -tree 2>/dev/null | grep -q "\"$1\"" && break
    sleep 0.1
  done
  LC_ALL=C.UTF-8 xwininfo -root -tree | grep "\"$1\""
}

echo "== protected mode with the installed programs"
tessaly-cli new-protected-key
protected="$HOME/.local/share/tessaly/conf/pk.hed"
[[ $(stat -c %a "$protected") == 600 ]]
id=$(cut -c71-78 "$protected")
tessaly-cli protected-key | grep -q "key id $id"
printf '山田太郎' | tessaly-cli encode >"$HOME/sealed.txt"
[[ $(head -c 3 "$HOME/sealed.txt") == 801 ]] && ! grep -q 9 "$HOME/sealed.txt"
[[ $(tessaly-cli decode <"$HOME/sealed.txt") == 山田太郎 ]]
tessaly &
program=$!
wait_for_window "Tessaly（保護モード）"
kill "$program"; wait "$program" || true
mv "$protected" "$HOME/pk.hed.saved"

echo "== a file handed to the installed launcher by a relative name opens its flow"
mkdir -p "$HOME/書類"
printf 'memo' >"$HOME/書類/会議 メモ.txt"
(cd "$HOME/書類" && exec tessaly "会議 メモ.txt") 2>"$HOME/stderr.txt" &
program=$!
wait_for_window "暗号化"
kill "$program"; wait "$program" || true
# The drop extension came with the package and loaded.
if [[ -s "$HOME/stderr.txt" ]]; then cat "$HOME/stderr.txt"; exit 1; fi

echo "== apt-get remove and purge keep the user's key"
apt-get remove -y -q tessaly >/dev/null
dpkg --purge tessaly >/dev/null
[[ ! -e /usr/bin/tessaly && "$(cat "$key")" == "$saved_key" ]]
echo "package check: passed"
