#!/usr/bin/python3
"""Every style of the default sheet renders through sg_render --style, and its picture shows the
style: the tool knows every control class a style may hold, so no style is refused, and the
sheet's named brushes render as swatches. Each picture holds a colour its style names for what
it paints, and the same style read from a copy of the sheet with every colour inverted paints
the inverted colour instead: the picture is drawn from the sheet given, not from the sheet the
tool carries, nor left empty."""
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image

BINARY = os.environ["DBI_BINARY_DIR"]
SG_RENDER = os.path.join(BINARY, "tools", "sg_render")
SHEET = os.path.join(BINARY, "resources", "styles", "defaultsgstyle.txt")

COLOUR = re.compile(r"'#([0-9A-Fa-f]{2})([0-9A-Fa-f]{6})'")
# An opaque colour a shape of the style paints with, as the sheet writes it.
PAINTED = re.compile(r"^\s*(?:Fill|Stroke|Brush)\.Color = '#FF([0-9A-Fa-f]{6})'$")
# How far a pixel may lie from a named colour (edges and text are blended with what lies below)
# and how many must lie that near for the colour to be shown. A colour that near the white
# ground shows nothing.
NEAR = 12
SHOWN = 2
WHITE = 0xFFFFFF
# The styles that paint nothing at rest, with why.
BLANK_AT_REST = {
    "speedbuttonstyle": "a clear rectangle until the pointer is over it",
    "animatedbuttonstyle": "its pictures come with its animations",
    "backgroundstyle": "it holds no part: a background paints its own fill",
}


def near(a, b):
    return all(abs(((a >> s) & 0xFF) - ((b >> s) & 0xFF)) <= NEAR for s in (0, 8, 16))


def styles():
    """{name: (the opaque colours its shapes name, whether it names a colour that is not clear)}
    for each object right below the sheet's root."""
    found = {}
    name = None
    with open(SHEET, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("  object ") or line == "  end":
                name = None
            start = re.match(r"^    ResourceName = '([^']*)'$", line)
            if start:
                name = start.group(1)
                found[name] = (set(), [False])
            if name is None:
                continue
            painted = PAINTED.match(line)
            if painted and not near(int(painted.group(1), 16), WHITE):
                found[name][0].add(int(painted.group(1), 16))
            if any(alpha != "00" for alpha, _ in COLOUR.findall(line)):
                found[name][1][0] = True
    return {name: (colours, coloured[0]) for name, (colours, coloured) in found.items()}


def invert(rgb):
    return rgb ^ 0xFFFFFF


def write_inverted_sheet(path):
    with open(SHEET, encoding="utf-8") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8") as f:
        f.write(COLOUR.sub(lambda m: "'#%s%06X'" % (m.group(1), invert(int(m.group(2), 16))),
                           text))


def render(names, sheet, folder, env):
    """Renders every style with the sheet into the folder in one run (a run per style would spend
    most of its time starting the tool and reading the sheet); answers the run."""
    command = [SG_RENDER, "--style"]
    for name in names:
        command += [name, os.path.join(folder, name + ".png")]
    return subprocess.run(command + ["--sheet", sheet], capture_output=True, text=True, env=env,
                          timeout=600)


def holds(picture, colours):
    """Whether at least SHOWN pixels of the picture lie within NEAR of one of the colours."""
    counts = picture.getcolors(picture.width * picture.height)
    for rgb in colours:
        if sum(n for n, (r, g, b) in counts if near((r << 16) | (g << 8) | b, rgb)) >= SHOWN:
            return True
    return False


def main():
    named = styles()
    names = list(named)
    if not names:
        sys.exit("no style found in " + SHEET)
    env = dict(os.environ, DBI_VIDEO_DRIVER="offscreen")
    env.pop("DISPLAY", None)
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        inverted_sheet = os.path.join(folder, "inverted.txt")
        write_inverted_sheet(inverted_sheet)
        runs = {}
        for kind, sheet in (("sheet", SHEET), ("inverted", inverted_sheet)):
            os.mkdir(os.path.join(folder, kind))
            runs[kind] = render(names, sheet, os.path.join(folder, kind), env)
        for name in names:
            pictures = {}
            for kind in runs:
                out = os.path.join(folder, kind, name + ".png")
                if not os.path.exists(out):
                    failed.append("%s: no picture with the %s" % (name, kind))
                    continue
                with Image.open(out) as picture:
                    pictures[kind] = picture.convert("RGB")
            if len(pictures) != len(runs):
                continue
            colours, coloured = named[name]
            if name in BLANK_AT_REST:
                continue
            # A style that names no colour (a picture's) shows more than the white ground; one that
            # does is held to its colours below.
            if not coloured and len(pictures["sheet"].getcolors(pictures["sheet"].width *
                                                                pictures["sheet"].height)) < 2:
                failed.append("%s: an empty picture" % name)
                continue
            if colours and not holds(pictures["sheet"], colours):
                failed.append("%s: shows none of its colours %s" % (
                    name, ", ".join("#%06X" % c for c in sorted(colours))))
            if colours and not holds(pictures["inverted"], {invert(c) for c in colours}):
                failed.append("%s: shows none of its colours inverted with the inverted sheet"
                              % name)
            if coloured and pictures["sheet"].tobytes() == pictures["inverted"].tobytes():
                failed.append("%s: the same picture with the sheet's colours inverted" % name)
    for kind, result in runs.items():
        if result.returncode != 0:
            failed.append("with the %s: exit %d %s" % (kind, result.returncode,
                                                       result.stderr.strip()))
    if failed:
        sys.exit("of %d styles, these are not shown as their sheet says:\n%s"
                 % (len(names), "\n".join(failed)))
    print("%d styles rendered as their sheet says" % len(names))


if __name__ == "__main__":
    main()
