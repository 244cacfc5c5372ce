#!/usr/bin/python3
"""Every style of the default sheet renders through sg_render --style: the tool knows every
control class a style may hold, so no style is refused, and the sheet's named brushes render as
swatches."""
import os
import re
import subprocess
import sys
import tempfile

BINARY = os.environ["DBI_BINARY_DIR"]
SG_RENDER = os.path.join(BINARY, "tools", "sg_render")
SHEET = os.path.join(BINARY, "resources", "styles", "defaultsgstyle.txt")


def style_names():
    """The names of the sheet's styles: the ResourceName of each object right below its root."""
    names = []
    with open(SHEET, encoding="utf-8") as f:
        for line in f:
            name = re.match(r"^    ResourceName = '([^']*)'$", line.rstrip("\n"))
            if name:
                names.append(name.group(1))
    return names


def main():
    names = style_names()
    if not names:
        sys.exit("no style found in " + SHEET)
    env = dict(os.environ, DBI_VIDEO_DRIVER="offscreen")
    env.pop("DISPLAY", None)
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        # One run renders them all, each on a scene of its own: a run per style would spend
        # most of its time starting the tool and reading the sheet.
        command = [SG_RENDER, "--style"]
        for name in names:
            command += [name, os.path.join(folder, name + ".png")]
        result = subprocess.run(command + ["--sheet", SHEET], capture_output=True, text=True,
                                env=env, timeout=600)
        for name in names:
            out = os.path.join(folder, name + ".png")
            if not os.path.exists(out):
                failed.append(name + ": no picture")
                continue
            with open(out, "rb") as f:
                if f.read(8) != b"\x89PNG\r\n\x1a\n":
                    failed.append(name + ": no PNG written")
    if failed or result.returncode != 0:
        sys.exit("%d of %d styles did not render (exit %d):\n%s\n%s"
                 % (len(failed), len(names), result.returncode, "\n".join(failed),
                    result.stderr.strip()))
    print("%d styles rendered" % len(names))


if __name__ == "__main__":
    main()
