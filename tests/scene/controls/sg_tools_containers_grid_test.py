#!/usr/bin/python3
"""The grid of the containers scene as the tools draw it: on the scene's Text page, sg_view
(which loads a scene object by object, as the programs do) and sg_render given the default sheet
both show the grid's five buttons three to a row, each in its own 80 x 30 cell; a grid that kept
its children in the first cell leaves the others bare. The pictures are kept beside the build
for a look (sg_view_containers_text_page.png, sg_render_containers_text_page.png)."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from xwd_screen import read_png  # noqa: E402

BINARY = os.environ["DBI_BINARY_DIR"]
SOURCE = os.environ["DBI_SOURCE_DIR"]
SG_RENDER = os.path.join(BINARY, "tools", "sg_render")
SG_VIEW = os.path.join(BINARY, "tools", "sg_view")
SHEET = os.path.join(BINARY, "resources", "styles", "defaultsgstyle.txt")
SCENE = os.path.join(SOURCE, "tools", "scenes", "containers.txt")
# The grid's cells on the picture: the page's content starts at (16, 32), the grid 16 and 56
# inside it.
CELLS = [(32 + 80 * (i % 3), 88 + 30 * (i // 3)) for i in range(6)]


def inked(rows, left, top):
    """Pixels of a cell dark enough to be a button's edge or text."""
    return sum(1 for y in range(top + 2, top + 28) for x in range(left + 2, left + 78)
               if max(rows[y][x]) < 200)


def main():
    with open(SCENE, encoding="utf-8") as f:
        scene = f.read()
    if scene.count("    ItemIndex = 0\n") != 1:
        sys.exit("the scene's tab control no longer opens on its first page")
    text_page = os.path.join(BINARY, "sg_render_containers_text_page.txt")
    with open(text_page, "w", encoding="utf-8") as f:
        f.write(scene.replace("    ItemIndex = 0\n", "    ItemIndex = 1\n"))
    env = dict(os.environ, DBI_VIDEO_DRIVER="offscreen")
    env.pop("DISPLAY", None)
    failed = []
    for tool, command in (
            ("sg_view", [SG_VIEW, text_page, "--exit-after", "3000", "--screenshot"]),
            ("sg_render", [SG_RENDER, text_page, "--sheet", SHEET])):
        out = os.path.join(BINARY, tool + "_containers_text_page.png")
        if os.path.exists(out):
            os.remove(out)
        command = command + [out] if tool == "sg_view" else command[:2] + [out] + command[2:]
        result = subprocess.run(command, capture_output=True, text=True, env=env, timeout=120)
        if result.returncode != 0:
            sys.exit("%s: exit %d %s" % (tool, result.returncode, result.stderr))
        _, _, rows = read_png(out)
        ink = [inked(rows, *cell) for cell in CELLS]
        print(tool, "cells", ink)
        if min(ink[:5]) < 40 or ink[5] != 0:
            failed.append("%s: the grid's cells hold %r dark pixels; five buttons, then an "
                          "empty cell, were expected (see %s)" % (tool, ink, out))
    if failed:
        sys.exit("\n".join(failed))

if __name__ == "__main__":
    main()
