#!/usr/bin/env bash
# Checks the hardening of every .exe and .dll that the Windows downloads ship
# (laid out by stage_app.sh), from the PE headers:
# - each has ASLR with high-entropy addresses and DEP (DllCharacteristics
#   HIGH_ENTROPY_VA, DYNAMIC_BASE, NX_COMPAT);
# - Tessaly's own programs carry the stack protector (__stack_chk_fail) and
#   fortified functions (__*_chk), with their runtime linked in (they import
#   no libssp DLL).
#
#   check_hardening.sh BUILD_FOLDER PREFIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd) prefix=$2
host=x86_64-w64-mingw32
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
"$here/stage_app.sh" "$build" "$prefix" "$stage/Tessaly" >/dev/null

failed=0
for file in "$stage"/Tessaly/bin/*.exe "$stage"/Tessaly/bin/*.dll; do
  name=$(basename "$file")
  headers=$("$host-objdump" -p "$file")
  # The field's line and the indented names of its flags below it.
  characteristics=$(sed -n '/^DllCharacteristics/{p;:more;n;/^[[:space:]]/{p;b more};q}' <<<"$headers" |
    tr -s ' \t\n' ' ')
  echo "$name: $characteristics"
  for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    grep -qw "$flag" <<<"$characteristics" || { echo "$name: no $flag"; failed=1; }
  done
  if grep -qi 'DLL Name: libssp' <<<"$headers"; then
    echo "$name: imports libssp"
    failed=1
  fi
done
for exe in tessaly.exe tessaly-cli.exe; do
  symbols=$("$host-nm" "$build/$exe")
  grep -qw __stack_chk_fail <<<"$symbols" || { echo "$exe: no stack protector"; failed=1; }
  fortified=$(grep -Eo '\b__[a-z]+_chk\b' <<<"$symbols" | grep -v __stack_chk | sort -u | tr '\n' ' ')
  [[ -n "$fortified" ]] || { echo "$exe: no fortified functions"; failed=1; }
  echo "$exe: __stack_chk_fail, $fortified"
done
((failed == 0)) && echo "Windows hardening: passed"
exit "$failed"
