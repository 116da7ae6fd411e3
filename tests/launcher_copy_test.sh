#!/usr/bin/env bash
# The installed launcher's first start copies the supplied files whole or not
# at all: under a failure of each copy step (a cp cut short in the middle of
# its file, a rename that fails) it says so, leaves each file whole or absent
# and no temporary file, and the next start completes conf/. A copy that an
# older version left cut short is replaced; the user's own files and the key
# stay. The program itself is a stand-in that notes its start.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
program=$(find "$work/prefix" -path '*/tessaly/tessaly' -type f)
printf '#!/bin/sh\necho started >"$HOME/started"\n' >"$program"
supplied=$work/prefix/share/tessaly/conf
files=(favicon.ico sreadme.txt stexteditor.txt)
fail() {
  echo "launcher_copy_test: $*" >&2
  exit 1
}

# Wrappers that make the Nth call of cp or mv fail: cp after writing half
# of its file, mv before doing anything.
faults=$work/faults
mkdir -p "$faults"
for tool in cp mv; do
  cat >"$faults/$tool" <<WRAPPER
#!/bin/sh
count=\$(cat "$work/$tool.count" 2>/dev/null || echo 0)
count=\$((count + 1))
echo \$count >"$work/$tool.count"
if [ "\$count" = "\$FAIL_AT" ]; then
  if [ $tool = cp ]; then head -c \$((\$(wc -c <"\$1") / 2)) "\$1" >"\$2"; fi
  exit 1
fi
exec /usr/bin/env PATH=/usr/bin:/bin $tool "\$@"
WRAPPER
  chmod +x "$faults/$tool"
done

# Each supplied file in conf/ is whole or absent (all: present); no
# temporary file.
check_conf() {
  local conf=$HOME/.local/share/tessaly/conf all=$1
  for f in "${files[@]}"; do
    if [[ -e "$conf/$f" ]]; then
      cmp -s "$supplied/$f" "$conf/$f" || fail "$f is not whole"
    elif [[ $all == all ]]; then
      fail "$f is missing"
    fi
  done
  if compgen -G "$conf/.tessaly-*" >/dev/null; then fail "a temporary file is left"; fi
}

for tool in cp mv; do
  for at in 1 2 3; do
    export HOME=$work/home-$tool-$at XDG_DATA_HOME=
    mkdir -p "$HOME"
    rm -f "$work/cp.count" "$work/mv.count"
    if PATH=$faults:$PATH FAIL_AT=$at "$work/prefix/bin/tessaly" 2>"$work/err"; then
      fail "$tool #$at: the start went on"
    fi
    grep -q "tessaly: cannot copy" "$work/err" || fail "$tool #$at: no report: $(cat "$work/err")"
    [[ ! -e "$HOME/started" ]] || fail "$tool #$at: started"
    check_conf some
    "$work/prefix/bin/tessaly" || fail "$tool #$at: the next start failed"
    [[ -e "$HOME/started" ]] || fail "$tool #$at: not started"
    check_conf all
  done
done

# An older version's copy cut short is replaced; the user's own files stay.
export HOME=$work/home-old XDG_DATA_HOME=
conf=$HOME/.local/share/tessaly/conf
mkdir -p "$conf"
head -c 10 "$supplied/favicon.ico" >"$conf/favicon.ico"
: >"$conf/sreadme.txt"
echo "my own notes" >"$conf/stexteditor.txt"
echo 20240305140709 >"$conf/tt.hed"
"$work/prefix/bin/tessaly"
cmp -s "$supplied/favicon.ico" "$conf/favicon.ico" || fail "the cut-short icon stays"
cmp -s "$supplied/sreadme.txt" "$conf/sreadme.txt" || fail "the empty help text stays"
[[ $(cat "$conf/stexteditor.txt") == "my own notes" ]] || fail "the user's notes changed"
[[ $(cat "$conf/tt.hed") == 20240305140709 ]] || fail "the key changed"
echo "launcher_copy_test: passed"
