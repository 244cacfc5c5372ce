#!/usr/bin/python3
"""sg_render draws a check box and a radio button as a program shows them once their state has
settled: a checked one with its mark, an unchecked one without (the sheet fades the mark in and
out when the state changes; the picture shows where the fade ends, not where it starts). So it
does for controls an animation first brings into view, which take their style and start their
fades only when a later paint reaches them: in a panel that slides in from outside the scene,
and in a clip that grows from nothing. Read from the picture: the mark's blue inside each box."""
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
# The controls' place: WIDTH x HEIGHT, MARGIN in from the scene's corner.
WIDTH, HEIGHT, MARGIN = 160, ROW * len(CONTROLS), 10

# Where the controls stand: (name, the properties of a panel that holds them, its animations).
# Each panel ends at the controls' place.
SLIDE = ("    object SlideIn: TsgFloatAnimation\n      Duration = 0.4\n      Enabled = True\n"
         "      HideOnFinish = False\n      StartValue = -%d\n      StopValue = %d\n"
         "      PropertyName = 'Position.X'\n    end\n") % (WIDTH + 40, MARGIN)
GROW = "".join(("    object Grow%s: TsgFloatAnimation\n      Duration = 0.3\n      Enabled = True\n"
                "      HideOnFinish = False\n      StopValue = %d\n      PropertyName = '%s'\n"
                "    end\n") % (side, size, side) for side, size in (("Width", WIDTH),
                                                                    ("Height", HEIGHT)))
ARRANGEMENTS = [
    ("as they stand", None, ""),
    ("in a panel sliding in", "    Position.Point = '(-%d,%d)'\n    Width = %d\n    Height = %d\n"
     % (WIDTH + 40, MARGIN, WIDTH, HEIGHT), SLIDE),
    ("in a clip growing from 0 x 0", "    Position.Point = '(%d,%d)'\n    ClipChildren = True\n"
     "    Width = 0\n    Height = 0\n" % (MARGIN, MARGIN), GROW),
]


def scene(panel, animations):
    """The scene's text: the controls below the root, or below a panel that holds them."""
    pad, left, top = ("  ", MARGIN + LEFT, MARGIN + 4) if panel is None else ("    ", LEFT, 4)
    controls = ""
    for row, (name, cls, checked) in enumerate(CONTROLS):
        controls += "".join(pad + line + "\n" for line in (
            "object %s: %s" % (name, cls), "  Position.Point = '(%d,%d)'" % (left, top + ROW * row),
            "  Width = 120", "  Height = 20", "  Text = '%s'" % name,
            "  IsChecked = %s" % ("True" if checked else "False"), "end"))
    text = "object Root: TsgPreviewShape\n  Width = %d\n  Height = %d\n" % (
        WIDTH + 2 * MARGIN, HEIGHT + 2 * MARGIN)
    if panel is None:
        return text + controls + "end\n"
    return text + "  object Panel: TsgLayout\n" + panel + controls + animations + "  end\nend\n"


def mark_pixels(picture, row):
    """How many pixels of the mark's blue (#2E6BC6, or blended towards the white box) lie
    inside the box at the control's left, within its border."""
    left, top = MARGIN + LEFT, MARGIN + 4 + ROW * row
    count = 0
    for x in range(left + 3, left + 14):
        for y in range(top + 5, top + 16):
            r, g, b = picture.getpixel((x, y))[:3]
            if b > 150 and b - r > 60:
                count += 1
    return count


def main():
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        for index, (where, panel, animations) in enumerate(ARRANGEMENTS):
            path = os.path.join(folder, "checks%d.txt" % index)
            png = os.path.join(folder, "checks%d.png" % index)
            with open(path, "w") as f:
                f.write(scene(panel, animations))
            result = run_offscreen([os.path.join(TOOLS, "sg_render"), path, png])
            if result.returncode != 0 or not os.path.exists(png):
                failed.append("%s: %s" % (where, exit_failure("sg_render", result)))
                continue
            with Image.open(png) as picture:
                picture = picture.convert("RGBA")
                for row, (name, _, checked) in enumerate(CONTROLS):
                    marked = mark_pixels(picture, row)
                    if checked and marked < 10:
                        failed.append("%s %s is checked but drawn without its mark (%d blue "
                                      "pixels)" % (name, where, marked))
                    if not checked and marked > 0:
                        failed.append("%s %s is unchecked but drawn with a mark (%d blue pixels)"
                                      % (name, where, marked))
    if failed:
        sys.exit("\n".join(failed))
    print("sg_render draws checked controls with their mark and unchecked ones without, also "
          "where an animation brings them into view")


if __name__ == "__main__":
    main()
