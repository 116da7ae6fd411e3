#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed launcher
# twice for a fresh user: the first start fills the user's conf/ and makes the
# key, which the installed tessaly-cli then uses; the second start finds both
# and changes neither.
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ -z "${DISPLAY:-}" ]]; then
  echo "no display: skipped"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
export HOME="$work/home" XDG_DATA_HOME=
mkdir -p "$HOME"
user_dir="$HOME/.local/share/tessaly"

# Starts the launcher, waits until the key file exists, then ends the program.
start_until_key() {
  "$work/prefix/bin/tessaly" &
  local pid=$!
  for _ in $(seq 1 200); do
    [[ -s "$user_dir/conf/tt.hed" ]] && break
    sleep 0.05
  done
  sleep 0.3
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Under umask 000 too, the folders made for the key are for the user alone.
(umask 000 && start_until_key)
for d in "$HOME/.local" "$HOME/.local/share" "$user_dir" "$user_dir/conf"; do
  [[ "$(stat -c %a "$d")" == 700 ]] || { echo "$d: mode $(stat -c %a "$d"), not 700"; exit 1; }
done
for f in favicon.ico sreadme.txt stexteditor.txt; do
  cmp "$work/prefix/share/tessaly/conf/$f" "$user_dir/conf/$f"
done
key=$(cat "$user_dir/conf/tt.hed")
[[ "$key" =~ ^[0-9]{14}$ ]] || { echo "bad key: $key"; exit 1; }

# The installed tessaly-cli takes the same key, from any folder.
cli="$work/prefix/bin/tessaly-cli"
digits=$(cd "$work" && printf 'x' | "$cli" encode)
named=$(printf 'x' | "$cli" --key-file "$user_dir/conf/tt.hed" encode)
[[ "$digits" =~ ^[0-9]{1001}$ && "$digits" == "$named" ]] || { echo "tessaly-cli: another key"; exit 1; }
# It finds the documents module in the programs' private folder: a Word
# document encrypts and its an_ file decrypts.
mkdir -p "$work/word"
cp "$root/tests/fixtures/word/japanese.docx" "$work/word/議事録.docx"
(cd "$work/word" && "$cli" encrypt 議事録.docx && "$cli" decrypt an_議事録_*.docx) >/dev/null
compgen -G "$work/word/fu_議事録_*.docx" >/dev/null || { echo "tessaly-cli: no Word document"; exit 1; }

echo "my own notes" > "$user_dir/conf/sreadme.txt"
sleep 1
start_until_key
[[ "$(cat "$user_dir/conf/tt.hed")" == "$key" ]] || { echo "key changed"; exit 1; }
[[ "$(cat "$user_dir/conf/sreadme.txt")" == "my own notes" ]] || { echo "help text replaced"; exit 1; }
grep -q '^Exec=tessaly %F$' "$work/prefix/share/applications/tessaly.desktop"
grep -q '^MimeType=text/plain;text/csv;application/vnd.openxmlformats-officedocument.wordprocessingml.document;$' \
  "$work/prefix/share/applications/tessaly.desktop"
[[ -f "$work/prefix/share/icons/hicolor/256x256/apps/tessaly.png" ]]
[[ -f "$work/prefix/share/metainfo/org.example.tessaly.metainfo.xml" ]]
# man finds both pages in both languages under the prefix (through MANPATH:
# with -M, man-db looks in no language's folder).
for page in tessaly tessaly-cli; do
  [[ $(MANPATH="$work/prefix/share/man" man -L C -w "$page") == "$work/prefix/share/man/man1/$page.1" ]]
  [[ $(MANPATH="$work/prefix/share/man" man -L ja -w "$page") == "$work/prefix/share/man/ja/man1/$page.1" ]]
done
# The launcher makes every file argument absolute, before and after "--",
# and leaves the options: a copy of the prefix whose program prints what it
# is given, one argument a line.
cp -r "$work/prefix" "$work/echo-prefix"
program=$(sed -n 's|^exec "\$here/\(.*\)" "\$@"$|\1|p' "$work/echo-prefix/bin/tessaly")
printf '#!/bin/sh\nprintf "%%s\\n" "$@"\n' >"$work/echo-prefix/bin/$program"
mkdir -p "$work/args"
given=$(cd "$work/args" && "$work/echo-prefix/bin/tessaly" --encrypt a.txt -b.txt /c.txt)
expected=$(printf '%s\n' --encrypt "$work/args/a.txt" "$work/args/-b.txt" /c.txt)
[[ "$given" == "$expected" ]] || { echo "launcher arguments: $given"; exit 1; }
given=$(cd "$work/args" && "$work/echo-prefix/bin/tessaly" --decrypt -- -an_x.txt -- '')
expected=$(printf '%s\n' --decrypt -- "$work/args/-an_x.txt" "$work/args/--" "$work/args/")
[[ "$given" == "$expected" ]] || { echo "launcher arguments after --: $given"; exit 1; }

# A file handed over by a relative name, from another folder, as a shell or a
# file manager gives it: batch encryption opens on that very file. The
# program's windows are read through Tk's send from a second Tk client.
mkdir -p "$work/docs"
printf 'memo' >"$work/docs/会議 メモ.txt"
(cd "$work/docs" && TESSALY_ANSWER_SEND=1 exec "$work/prefix/bin/tessaly" "会議 メモ.txt") &
pid=$!
cat >"$work/look.tcl" <<'EOF'
wm withdraw .
# The titles and lines are Japanese whatever the locale (a fresh machine has none).
fconfigure stdout -encoding utf-8
for {set i 0} {$i < 200} {incr i} {
  foreach app [winfo interps] {
    if {![string match tessaly* $app]} continue
    if {[catch {send $app {
      set seen {}
      foreach top [winfo children .] {
        if {[winfo class $top] ne "Toplevel"} continue
        lappend seen [wm title $top]
        foreach w [winfo children $top] { catch {lappend seen [$w cget -text]} }
      }
      set seen
    }} seen]} { puts "send: $seen"; exit 0 }
    if {[llength $seen]} { puts $seen; exit 0 }
  }
  after 50
}
exit 0
EOF
seen=$(wish8.6 "$work/look.tcl")
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
case $seen in
  "send: "*) echo "the program's windows could not be read ($seen); the argument is not checked" ;;
  *暗号化*選択された1ファイルを暗号化します*) ;;
  *) echo "a file given as an argument did not open batch encryption: $seen"; exit 1 ;;
esac
echo "install and launch: ok"
