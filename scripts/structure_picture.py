#!/usr/bin/env python3
"""Draws docs/structure.svg: the program's folders as boxes, each listing its
units (one per header), and an arrow for each folder that includes another,
labelled with the number of includes. Tests are left out. Run it from the
project folder after moving or adding units:  scripts/structure_picture.py
With --check it writes nothing and fails when the picture is not current
(the test suite runs it so)."""
import collections
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# Rows from top to bottom; the core below the line that gui/ and cli/ stand on.
ROWS = [["gui", "cli"], ["flows"], ["app"], ["documents"], ["cipher"]]
TITLES = {
    "gui": "gui/  desktop program (Tk)",
    "cli": "cli/  tessaly-cli",
    "flows": "flows/  run layer (core)",
    "app": "app/  configuration files (core)",
    "documents": "documents/  files and encodings (core)",
    "cipher": "cipher/  digit cipher, protected units (core)",
}
FOLDERS = [f for row in ROWS for f in row]
INCLUDE = re.compile(r'#include "([a-z]+)/([^"]+)"')


def units(folder):
    names = sorted(p.stem for p in (ROOT / folder).glob("*.h") if "test" not in p.stem)
    return names or sorted(p.stem for p in (ROOT / folder).glob("*.cpp") if not p.stem.endswith("_test"))


def edges():
    counts = collections.Counter()
    for folder in FOLDERS:
        for path in (ROOT / folder).glob("*.[ch]*"):
            if path.stem.endswith("_test"):
                continue
            for target, _ in INCLUDE.findall(path.read_text(encoding="utf-8")):
                if target != folder and target in FOLDERS:
                    counts[(folder, target)] += 1
    return counts


def main():
    line, pad, width, gap_x, gap_y, columns = 15, 10, 330, 20, 30, 3
    lane_gap = 26
    boxes = {}
    y = 20
    for row in ROWS:
        x = 20
        heights = []
        for folder in row:
            names = units(folder)
            w = width if len(row) > 1 else 2 * width + gap_x
            cols = columns if len(row) == 1 else 2
            height = pad * 2 + line * (1 + (len(names) + cols - 1) // cols)
            boxes[folder] = (x, y, w, height, names, cols)
            heights.append(height)
            x += w + gap_x
        y += max(heights) + gap_y
    links = sorted(edges().items(), key=lambda e: (FOLDERS.index(e[0][0]), FOLDERS.index(e[0][1])))
    right = 20 + 2 * width + gap_x
    total_w, total_h = right + 30 + lane_gap * len(links), y + 10
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{total_w}" height="{total_h}" '
           f'font-family="DejaVu Sans, sans-serif" font-size="11">',
           '<defs><marker id="a" markerWidth="10" markerHeight="8" refX="9" refY="4" orient="auto">'
           '<path d="M0,0 L10,4 L0,8 z" fill="#555"/></marker></defs>',
           f'<rect width="{total_w}" height="{total_h}" fill="white"/>']
    for folder, (x, y, w, h, names, cols) in boxes.items():
        fill = "#fff4e6" if folder in ("gui", "cli") else "#eef4ff"
        out.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="6" fill="{fill}" stroke="#336"/>')
        out.append(f'<text x="{x + pad}" y="{y + pad + 11}" font-weight="bold">{TITLES[folder]}</text>')
        col_w = (w - 2 * pad) / cols
        for i, name in enumerate(names):
            cx = x + pad + (i % cols) * col_w
            cy = y + pad + 11 + line * (1 + i // cols)
            out.append(f'<text x="{cx:.0f}" y="{cy}">{name}</text>')
    # Each link runs in a lane of its own right of the boxes: out of the
    # source's right edge, down the lane, into the target's right edge.
    for i, ((source, target), count) in enumerate(links):
        sx, sy, sw, sh, _, _ = boxes[source]
        tx, ty, tw, th, _, _ = boxes[target]
        lane = right + 20 + lane_gap * i
        y1 = sy + sh / 2 + (i % 5) * 6 - 12
        y2 = ty + th / 2 + (i % 5) * 6 - 12
        # gui/ lies left of cli/: its links leave through its lower edge and
        # run right in the gap below it.
        points = [(sx + sw, y1)]
        if source == "gui":
            k = [t for (s_, t), _ in links if s_ == "gui"].index(target)
            below = sy + sh + 6 + 5 * k
            points = [(sx + sw - 30 - 14 * k, sy + sh), (sx + sw - 30 - 14 * k, below), (lane, below)]
        else:
            points.append((lane, y1))
        points += [(lane, y2), (tx + tw, y2)]
        path = " ".join(f"{px:.0f},{py:.0f}" for px, py in points)
        out.append(f'<polyline points="{path}" fill="none" stroke="#555" stroke-width="1.2" '
                   f'marker-end="url(#a)"/>')
        out.append(f'<text x="{lane + 3:.0f}" y="{(y1 + y2) / 2:.0f}" fill="#a33">{count}</text>')
    out.append(f'<text x="20" y="{total_h - 8}" fill="#555">Arrows: one folder includes another '
               '(number of #include lines; tests left out). Blue: the core, which never includes Tk.</text>')
    out.append("</svg>")
    picture = "\n".join(out) + "\n"
    target = ROOT / "docs" / "structure.svg"
    if "--check" in sys.argv[1:]:
        if target.read_text(encoding="utf-8") != picture:
            print("docs/structure.svg is not current: run scripts/structure_picture.py")
            return 1
        return 0
    target.write_text(picture, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
