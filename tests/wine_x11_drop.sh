#!/usr/bin/env bash
# One real drop on the Windows program under Wine: a Linux Tk program (wish
# with the tkdnd extension) drags a file with a Japanese name and spaces
# through the X11 drag-and-drop protocol, the pointer moved by XTEST
# (xdotool), onto the program's encryption panel. Wine hands the drag to the
# program's OLE drop target: the panel shows the sign while the file is over
# it and loses it with the drop, and the drop opens batch encryption on that
# file, whose run button, clicked, writes its an_ file beside it. Needs the
# test command's display and Wine environment. With TESSALY_DROP_SHOTS set
# to a folder, the main window is saved there during the drag and after the
# drop (windows_drop_over.png, windows_after_drop.png).
#
#   wine_x11_drop.sh WINE TESSALY_EXE
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wine=$1 program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-x11-drop.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "x11 drop: $*" >&2
  exit 1
}

mkdir -p "$work/place/conf" "$work/受け取り 資料"
cp "$root"/conf/favicon.ico "$root"/conf/sreadme.txt "$root"/conf/stexteditor.txt "$work/place/conf/"
file="$work/受け取り 資料/会議 メモ.txt"
printf 'memo' >"$file"

(cd "$work/place" && exec "$wine" "$program") >/dev/null 2>&1 &
program_pid=$!
pids+=("$program_pid")

# A shown window of the program with this title.
window_of_program() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    if [[ $(xprop -id "$id" _NET_WM_PID 2>/dev/null) == *" = $program_pid" ]]; then
      echo "$id"
      return
    fi
  done
}
wait_for_window() {
  local id=""
  for _ in $(seq 120); do
    id=$(window_of_program "$1")
    [[ -n $id ]] && break
    sleep 0.5
  done
  echo "$id"
}
main_window=$(wait_for_window Tessaly)
[[ -n $main_window ]] || fail "the program shows no main window"
eval "$(xdotool getwindowgeometry --shell "$main_window")"
main_box=${WIDTH}x$HEIGHT+$X+$Y
# Wine draws the frame itself (no window manager): a border on each side and
# the title bar above the 700 x 500 client area of 96 dpi.
border=$(((WIDTH - 700) / 2))
client_x=$((X + border)) client_y=$((Y + HEIGHT - border - 500))
# On the encryption panel, left of the buttons that lie on it.
drop_x=$((client_x + 42)) drop_y=$((client_y + 200))

# The drag source, away from the program's window.
cat >"$work/source.tcl" <<'EOF'
package require tkdnd
wm geometry . 160x60+10+10
pack [label .l -text source -background yellow] -fill both -expand 1
tkdnd::drag_source register .l DND_Files
bind .l <<DragInitCmd>> {list copy DND_Files $::argv}
EOF
wish8.6 "$work/source.tcl" "$file" &
pids+=("$!")
sleep 2

pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -n1 | grep -o '#[0-9A-F]\{6\}'; }
shot() { [[ -z ${TESSALY_DROP_SHOTS:-} ]] || import -window root -crop "$main_box" +repage "$TESSALY_DROP_SHOTS/$1"; }
own=$(pixel "$drop_x" "$drop_y")

# A press on the source, a few moves to start the drag and reach the panel.
xdotool mousemove 90 40 mousedown 1
for step in "100 50" "140 90" "300 200" "$((drop_x - 20)) $((drop_y - 20))" "$drop_x $drop_y"; do
  xdotool mousemove $step
  sleep 0.3
done
sleep 1
over=$(pixel "$drop_x" "$drop_y")
shot windows_drop_over.png
xdotool mouseup 1
[[ $over != "$own" ]] || fail "the panel shows no sign while the file is over it ($own)"

status_window=$(wait_for_window 暗号化)
[[ -n $status_window ]] || fail "the drop opened no batch-encryption window"
sleep 0.5
after=$(pixel "$drop_x" "$drop_y")
[[ $after == "$own" ]] || fail "the panel keeps the sign after the drop ($after, not $own)"
shot windows_after_drop.png

# The run button at the foot of the window.
eval "$(xdotool getwindowgeometry --shell "$status_window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 20)) click 1
for _ in $(seq 60); do
  compgen -G "$work/受け取り 資料/an_会議 メモ_*.txt" >/dev/null && break
  sleep 0.5
done
compgen -G "$work/受け取り 資料/an_会議 メモ_*.txt" >/dev/null ||
  fail "the run wrote no an_ file beside the dropped file"
echo "x11 drop: the panel showed the sign ($own to $over), the drop opened batch encryption on the file, its run wrote the an_ file"
