#!/usr/bin/python3
"""sg_render draws a check box and a radio button as a program shows them once their state has
settled: a checked one with its mark, an unchecked one without (the sheet fades the mark in and
out when the state changes; the picture shows where the fade ends, not where it starts). Read
from the picture: the mark's blue inside each box."""
import os
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from scene_tools import TOOLS, exit_failure, run_offscreen  # noqa: E402

# (name, class, checked); each control's row is 30 pixels below the last.
CONTROLS = [("CheckedBox", "TsgCheckBox", True),
            ("UncheckedBox", "TsgCheckBox", False),
            ("CheckedRadio", "TsgRadioButton", True),
            ("UncheckedRadio", "TsgRadioButton", False)]
LEFT, ROW = 4, 30


def scene():
    text = "object Root: TsgPreviewShape\n  Width = 160\n  Height = %d\n" % (ROW * len(CONTROLS))
    for row, (name, cls, checked) in enumerate(CONTROLS):
        text += ("  object %s: %s\n    Position.Point = '(%d,%d)'\n    Width = 120\n"
                 "    Height = 20\n    Text = '%s'\n    IsChecked = %s\n  end\n") % (
                     name, cls, LEFT, 4 + ROW * row, name, "True" if checked else "False")
    return text + "end\n"


def mark_pixels(picture, row):
    """How many pixels of the mark's blue (#2E6BC6, or blended towards the white box) lie
    inside the box at the control's left, within its border."""
    top = 4 + ROW * row
    count = 0
    for x in range(LEFT + 3, LEFT + 14):
        for y in range(top + 5, top + 16):
            r, g, b = picture.getpixel((x, y))[:3]
            if b > 150 and b - r > 60:
                count += 1
    return count


def main():
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "checks.txt")
        png = os.path.join(folder, "checks.png")
        with open(path, "w") as f:
            f.write(scene())
        result = run_offscreen([os.path.join(TOOLS, "sg_render"), path, png])
        if result.returncode != 0 or not os.path.exists(png):
            sys.exit(exit_failure("sg_render", result))
        with Image.open(png) as picture:
            picture = picture.convert("RGBA")
            for row, (name, _, checked) in enumerate(CONTROLS):
                marked = mark_pixels(picture, row)
                if checked and marked < 10:
                    failed.append("%s is checked but drawn without its mark (%d blue pixels)"
                                  % (name, marked))
                if not checked and marked > 0:
                    failed.append("%s is unchecked but drawn with a mark (%d blue pixels)"
                                  % (name, marked))
    if failed:
        sys.exit("\n".join(failed))
    print("sg_render draws checked controls with their mark and unchecked ones without")


if __name__ == "__main__":
    main()
