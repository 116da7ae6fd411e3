#!/usr/bin/env python3
"""Turns a manual page's scdoc source into roff: render_page.py SOURCE OUTPUT.

Two things scdoc leaves to the reader's groff are set here:
- no hyphenation: scdoc's .nh comes before .TH, which turns it on again, and
  command names such as new-protected-key must not be split, not even after
  their own hyphens (.cflags 0 -);
- Japanese text: groff takes each line end of the source as a space, which
  Japanese does not write. A line that ends in a Japanese character and is
  followed by text is joined to the next one with a break point (\\:\\c)
  instead, so that lines still break there and nowhere else gets a space.
"""
import os
import subprocess
import sys


def is_wide(character):
    return ord(character) >= 0x3000


def main():
    source, output = sys.argv[1], sys.argv[2]
    with open(source, "rb") as f:
        roff = subprocess.run([os.environ.get("SCDOC", "scdoc")], input=f.read(), stdout=subprocess.PIPE, check=True)
    lines = roff.stdout.decode("utf-8").split("\n")
    result = []
    for i, line in enumerate(lines):
        following = lines[i + 1] if i + 1 < len(lines) else ""
        if (line and is_wide(line[-1]) and following and not following.startswith((".", "'"))
                and is_wide(following[0])):
            line += "\\:\\c"
        result.append(line)
        if line.startswith(".TH "):
            result.append(".nh")
            result.append(".cflags 0 -")
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(result))


if __name__ == "__main__":
    main()
