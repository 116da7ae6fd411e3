#!/usr/bin/env bash
# Start-up time of the desktop program: from exec to its main window (700 x
# 500 pixels at 96 dpi, scaled with the display) being mapped, against the
# floor of a bare wish that maps a window of the same size, and against wish
# building the same 14 widgets in the same fonts (startup_reference.tcl).
# Prints min, median and max in milliseconds.
#   bench/startup_bench.sh [runs] [dpi] [protected]
#   (default 20 runs at 96 dpi; needs build/tessaly; "protected" starts it
#   with a protected key file in conf/, in protected mode)
# Without a display the whole measurement runs under a private Xvfb of that
# density; with one, the display's own density applies.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-20}
dpi=${2:-96}

if [[ -z "${DISPLAY:-}" ]]; then
  # -noreset: the server must not reset between the runs, when no client is left.
  exec xvfb-run -a -s "-screen 0 2560x1600x24 -dpi $dpi -noreset" "$0" "$@"
fi
# The window's size at the display's density, as the program scales it.
dpi=$(xdpyinfo | awk '/resolution:/ && !d { split($2, r, "x"); d = r[1] } END { print d }')
width=$(awk -v d="$dpi" 'BEGIN { printf "%d", 700 * d / 96 + 0.5 }')
height=$(awk -v d="$dpi" 'BEGIN { printf "%d", 500 * d / 96 + 0.5 }')
echo "display at $dpi dpi: window ${width}x${height}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/map_watch" "$root/bench/map_watch.c" -lX11
# The program runs in a folder of its own with the supplied conf/; the
# first run creates the key file, the others read it as every later start does.
mkdir "$work/app"
cp -r "$root/conf" "$work/app/conf"
rm -f "$work/app/conf/tt.hed" "$work/app/conf/dpath.hed" "$work/app/conf/pk.hed"
if [[ ${3:-} == protected ]]; then
  # The protected key of the published test vectors: its id is 5290165f.
  printf 'TPK1-%s-5290165f\n' 000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f \
    >"$work/app/conf/pk.hed"
  chmod 600 "$work/app/conf/pk.hed"
  echo "protected mode: conf/pk.hed present"
fi
printf 'wm geometry . %dx%d\n' "$width" "$height" >"$work/bare.tcl"

summary() {  # label, then one figure per line on stdin
  sort -n | awk -v label="$1" '{ v[NR] = $1 }
    END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
          printf "%-34s runs %d  min %.1f ms  median %.1f ms  max %.1f ms\n", label, NR, v[1], m, v[NR] }'
}
both() {  # label, file of "wall cpu" lines
  cut -d' ' -f1 <"$2" | summary "$1, until mapped"
  cut -d' ' -f2 <"$2" | summary "$1, processor time"
}

: >"$work/tessaly.txt"
: >"$work/wish.txt"
: >"$work/reference.txt"
(cd "$work/app" && "$work/map_watch" "$width" "$height" "$root/build/tessaly" >/dev/null)  # warm-up
for ((i = 0; i < runs; i++)); do
  (cd "$work/app" && "$work/map_watch" "$width" "$height" "$root/build/tessaly") >>"$work/tessaly.txt"
  "$work/map_watch" "$width" "$height" wish8.6 "$work/bare.tcl" >>"$work/wish.txt"
  "$work/map_watch" "$width" "$height" wish8.6 "$root/bench/startup_reference.tcl" >>"$work/reference.txt"
done
both tessaly "$work/tessaly.txt"
both "bare wish" "$work/wish.txt"
both "wish, same widgets" "$work/reference.txt"
