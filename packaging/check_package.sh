#!/usr/bin/env bash
# Checks the Debian package as Debian checks its packages, and the hardening
# of the programs in it and in a build folder:
#   check_package.sh DEB [BUILD_FOLDER]
# - lintian: no error and no warning;
# - hardening-check on every ELF file in the package (and on the build
#   folder's programs and documents module);
# - the AppStream metadata (appstreamcli validate) and the desktop entry
#   (desktop-file-validate);
# - every manual page rendered by man without a warning.
set -euo pipefail
deb=$(readlink -f "$1")
build=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== lintian $(basename "$deb")"
lintian --fail-on error,warning --display-level '>=warning' "$deb"

dpkg-deb -x "$deb" "$work/root"
elves=()
while IFS= read -r -d '' f; do
  [[ $(head -c 4 "$f" | od -An -tx1 | tr -d ' ') == 7f454c46 ]] && elves+=("$f")
done < <(find "$work/root" -type f -print0)
if [[ -n "$build" ]]; then
  elves+=("$build/tessaly" "$build/tessaly-cli" "$build/tessaly-documents.so")
fi
echo "== hardening-check"
# Every feature must be found. (Stack clash protection shows only in
# functions whose frames need probes: where none does, hardening-check calls
# it unknown, which passes.)
hardening-check "${elves[@]}" | sed "s|$work/root||"

echo "== appstreamcli validate"
appstreamcli validate --no-net "$work"/root/usr/share/metainfo/*.metainfo.xml
echo "== desktop-file-validate"
desktop-file-validate "$work"/root/usr/share/applications/*.desktop
echo "desktop entry: valid"

echo "== manual pages"
pages=$(find "$work/root/usr/share/man" -name '*.1.gz' | sort)
[[ $(wc -l <<<"$pages") -eq 4 ]] || { echo "manual pages: $pages"; exit 1; }
# In C.UTF-8, which every Debian system has, man renders for a UTF-8
# terminal; a Japanese locale need not exist (a fresh machine has none).
for page in $pages; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [[ -n "$warnings" ]]; then
    echo "${page#"$work/root"}:"
    echo "$warnings"
    exit 1
  fi
  echo "${page#"$work/root"}: no warnings"
done
echo "package checks: passed"
