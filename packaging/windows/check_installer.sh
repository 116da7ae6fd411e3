#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix of its own: makes the
# installer and the portable zip, installs silently (/S) for the current
# user with the entries of Explorer's "送る" menu, starts the installed
# program (its window appears and it makes the user's key in
# %LOCALAPPDATA%\Tessaly\conf), runs the installed tessaly-cli.exe with
# that key, then uninstalls silently: the program's files, its Start-menu
# entry and its "送る" entries are gone, the key is unchanged. The portable
# zip's program works in its own folder, and the zip says how to add the
# "送る" entries by hand. Needs a display.
#
#   check_installer.sh BUILD_FOLDER PREFIX WINE
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1 prefix=$2 wine=$3
wineserver=$(dirname "$wine")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-installer.XXXXXX")
export WINEPREFIX=$work/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The installed program finds its DLLs beside itself, not through WINEPATH.
unset WINEPATH TCL_LIBRARY TK_LIBRARY
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "installer: $*" >&2
  exit 1
}

mapfile -t made < <("$root/scripts/windows/package.sh" "$build" "$prefix" "$work/out")
setup=${made[0]} portable=${made[1]}
echo "installer: $(du -h "$setup" | cut -f1) setup, $(du -h "$portable" | cut -f1) portable zip"

"$wine" wineboot -i >/dev/null 2>&1
user_folder=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local | grep -v /Public/ | head -n1)
installed=$user_folder/Programs/Tessaly
data=$user_folder/Tessaly
start_menu=$(dirname "$(dirname "$user_folder")")/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs

"$wine" "$setup" /S
for f in bin/tessaly.exe bin/tessaly-cli.exe bin/installed bin/tcl86.dll lib/tk8.6/tk.tcl \
  fonts/ipag.ttf fonts/IPA_Font_License.txt conf/sreadme.txt uninstall.exe; do
  [[ -f $installed/$f ]] || fail "not installed: $f"
done
[[ -f $start_menu/Tessaly.lnk ]] || fail "no Start-menu entry in $start_menu"

# The "送る" menu's entries start the installed tessaly.exe with --encrypt
# and --decrypt, and show its icon.
send_to=$(dirname "$(dirname "$start_menu")")/SendTo
send_to_entries=("Tessaly で暗号化.lnk" "Tessaly で復号化.lnk")
program_path=C:${installed#"$WINEPREFIX"/drive_c}/bin/tessaly.exe
program_path=${program_path//\//\\}
# A shortcut's target, arguments and icon, one a line: after the fixed
# header and the item list, the link info holds the target's local path,
# then come the counted strings that the header's flags announce (UTF-16).
link_fields() {
  python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags, = struct.unpack_from("<I", data, 0x14)
icon_index, = struct.unpack_from("<i", data, 0x38)
at = 0x4C
if flags & 0x1:
    at += 2 + struct.unpack_from("<H", data, at)[0]
target = ""
if flags & 0x2:
    size, _, _, _, base, _, suffix = struct.unpack_from("<7I", data, at)
    text = lambda o: data[at + o:data.index(b"\0", at + o)].decode("latin-1")
    target = text(base) + text(suffix)
    at += size
fields = {}
for bit in (0x4, 0x8, 0x10, 0x20, 0x40):
    if flags & bit:
        count, = struct.unpack_from("<H", data, at)
        width = 2 if flags & 0x80 else 1
        raw = data[at + 2:at + 2 + count * width]
        fields[bit] = raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
        at += 2 + count * width
print(target, fields.get(0x20, ""), "%s,%d" % (fields.get(0x40, ""), icon_index), sep="\n")
EOF
}
for option in --encrypt --decrypt; do
  entry=${send_to_entries[0]}
  [[ $option == --decrypt ]] && entry=${send_to_entries[1]}
  [[ -f $send_to/$entry ]] || fail "no entry $entry in $send_to"
  fields=$(link_fields "$send_to/$entry")
  [[ $fields == "$(printf '%s\n%s\n%s,0' "$program_path" "$option" "$program_path")" ]] ||
    fail "$entry: $(tr '\n' ' ' <<<"$fields")(not $option on $program_path)"
done
echo "installer: send-to entries ${send_to_entries[*]}"

# The entry of "Apps & features": who made it, its version, icon and size.
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaly'
entry=$("$wine" reg query "$uninstall_key" 2>/dev/null | tr -d '\r')
value() { awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^  */, ""); print }' <<<"$entry"; }
[[ $(value Publisher) == Tessaly ]] || fail "uninstall entry: Publisher is '$(value Publisher)'"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ $(value DisplayVersion) == "$version" ]] || fail "uninstall entry: DisplayVersion is '$(value DisplayVersion)'"
[[ $(value DisplayIcon) == *'\bin\tessaly.exe,0' ]] || fail "uninstall entry: DisplayIcon is '$(value DisplayIcon)'"
size_kib=$(($(value EstimatedSize)))
installed_kib=$(du -sk "$installed" | cut -f1)
((size_kib > installed_kib / 2 && size_kib < installed_kib * 2)) ||
  fail "uninstall entry: EstimatedSize $size_kib KiB, installed $installed_kib KiB"
echo "installer: uninstall entry by $(value Publisher), version $(value DisplayVersion), $size_kib KiB"

# Started as the Start menu would: the window appears, and the program has
# made the user's folder with the key and the supplied files. (A slow
# machine gets two minutes.)
"$wine" "$installed/bin/tessaly.exe" &
for _ in $(seq 120); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Tessaly"' && [[ -s $data/conf/tt.hed ]] && break
  sleep 1
done
xwininfo -root -tree | grep -q '"Tessaly"' || fail "the installed program shows no window"
[[ $(wc -c <"$data/conf/tt.hed") == 14 ]] || fail "no key in $data/conf"
[[ -f $data/conf/sreadme.txt ]] || fail "no supplied files in $data/conf"
key=$(cat "$data/conf/tt.hed")

# Its look at 96 dpi beside the design: the window alone on the display
# (Wine draws no frame without a window manager) is the designed 700 x 500,
# and its pixels differ from the design's only where the two platforms draw
# the glyphs differently (about 7 % of them, at a 10 % colour tolerance).
# Taken again until the window is fully drawn, for half a minute at most.
size="" differing=350000
for _ in $(seq 30); do
  import -window root "$work/screen.png"
  size=$(convert "$work/screen.png" -trim -format '%wx%h' info:)
  if [[ $size == 700x500 ]]; then
    convert "$work/screen.png" -trim +repage "$work/window.png"
    differing=$(compare -metric AE -fuzz 10% "$work/window.png" \
      "$root/tests/fixtures/main_window_96dpi.png" null: 2>&1 || true)
    ((differing <= 35000)) && break
  fi
  sleep 1
done
[[ $size == 700x500 ]] || fail "the main window is $size, not 700x500"
((differing <= 35000)) ||
  fail "$differing of 350000 pixels differ from the design (at most 35000)"
echo "installer: main window 700x500, $differing pixels differ from the design"
"$wine" taskkill /IM tessaly.exe /F >/dev/null 2>&1 || true

# Sent from the "送る" menu: the installed program, given --encrypt and a
# file whose name has Japanese characters and a blank, opens batch
# encryption on it.
mkdir -p "$work/受け取り"
printf 'memo' >"$work/受け取り/会議 メモ.txt"
sent="Z:${work//\//\\}\\受け取り\\会議 メモ.txt"
"$wine" "$installed/bin/tessaly.exe" --encrypt "$sent" &
for _ in $(seq 60); do
  LC_ALL=C.UTF-8 xwininfo -root -tree 2>/dev/null | grep -q '"暗号化"' && break
  sleep 1
done
LC_ALL=C.UTF-8 xwininfo -root -tree | grep -q '"暗号化"' ||
  fail "the installed program given --encrypt and a file opens no encryption window"
"$wine" taskkill /IM tessaly.exe /F >/dev/null 2>&1 || true
echo "installer: the installed program opens batch encryption on a file given as an argument"

# tessaly-cli.exe takes the same key by default; a pipe carries the code
# page, as on a Japanese Windows.
printf 'テスト' | iconv -f UTF-8 -t CP932 >"$work/in.txt"
encoded=$("$wine" "$installed/bin/tessaly-cli.exe" encode <"$work/in.txt")
expected=$("$wine" "$installed/bin/tessaly-cli.exe" --key-file \
  "Z:${data//\//\\}\\conf\\tt.hed" encode <"$work/in.txt")
[[ $encoded == "$expected" && ${#encoded} == 1001 ]] || fail "tessaly-cli.exe does not use the key"

# Uninstalled in place (_?= keeps the uninstaller from copying itself away
# and returning at once): the program is gone, the user's key stays.
"$wine" "$installed/uninstall.exe" /S "_?=Z:${installed//\//\\}"
rm -f "$installed/uninstall.exe"  # run in place, it cannot remove itself
[[ ! -e $installed/bin && ! -e $start_menu/Tessaly.lnk ]] || fail "uninstall left the program"
for entry in "${send_to_entries[@]}"; do
  [[ ! -e $send_to/$entry ]] || fail "uninstall left $entry in $send_to"
done
[[ $(cat "$data/conf/tt.hed") == "$key" ]] || fail "uninstall touched the key"

# The portable copy works in its own folder.
(cd "$work" && unzip -q "$portable")
grep -q 'shell:sendto' "$work/Tessaly/sendto.txt" || fail "the portable zip tells nothing of the send-to menu"
"$wine" "$work/Tessaly/bin/tessaly-cli.exe" new-key >/dev/null
[[ -s $work/Tessaly/conf/tt.hed ]] || fail "the portable copy made no key in its folder"
echo "installer: installed, started, used and uninstalled; the key stayed"
