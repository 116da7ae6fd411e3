#!/usr/bin/env bash
# The desktop program's end when its X display goes away during a run: the
# GUI test DisplayLoss.* works on a private Xvfb server and kills it in the
# middle of a write. The process must end with status 1, say why, and leave
# no temporary file.
# Usage: display_loss.sh GUI_TESTS
set -u
gui_tests=$1
folder=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  rm -rf "$folder"
}
trap cleanup EXIT

# The server picks a display number that is free on this machine, sockets
# in other roots (containers, chroots) included, and writes it to the file.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$folder.display" \
  >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [[ -s $folder.display ]] && break
  sleep 0.1
done
n=$(head -n1 "$folder.display")
rm -f "$folder.display"

DISPLAY=":$n" TESSALY_DISPLAY_LOSS_FOLDER=$folder TESSALY_DISPLAY_LOSS_SERVER=$xvfb \
  "$gui_tests" --gtest_filter='DisplayLoss.*' 2>"$folder.err"
status=$?
cat "$folder.err"
left=$(find "$folder" -name '.tessaly-*' | wc -l)
said=$(grep -c '^tessaly: the display is gone$' "$folder.err")
rm -f "$folder.err"
echo "display_loss: status $status, temporary files left $left"
[[ $status -eq 1 && $left -eq 0 && $said -eq 1 ]]
