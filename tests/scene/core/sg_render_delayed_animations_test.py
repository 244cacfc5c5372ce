#!/usr/bin/python3
"""sg_render draws an animation the scene starts at its end, whether or not it waits out a Delay
first: a bar whose width grows from 40 to 300 is drawn 300 wide, with a delay as without, and a
bar whose colour fades after a delay is drawn in the colour it ends with. Read from the picture:
each bar's width along its middle line, and its colour."""
import os
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from scene_tools import TOOLS, exit_failure, run_offscreen  # noqa: E402

BLUE, GREY = (0x20, 0x40, 0xC0), (0xC0, 0xC0, 0xC0)
LEFT, ROW, HEIGHT = 10, 40, 30

# (name, the bar's width and colour as the scene gives them, its animation's class and
# properties, the width and colour it ends with); each bar's row is ROW pixels below the last.
BARS = [
    ("Grows", 40, BLUE, "TsgFloatAnimation",
     ["StartValue = 40", "StopValue = 300", "PropertyName = 'Width'"], 300, BLUE),
    ("GrowsAfterADelay", 40, BLUE, "TsgFloatAnimation",
     ["Delay = 0.5", "StartValue = 40", "StopValue = 300", "PropertyName = 'Width'"], 300, BLUE),
    ("FadesAfterADelay", 300, GREY, "TsgColorAnimation",
     ["Delay = 0.5", "StartValue = '#FFC0C0C0'", "StopValue = '#FF2040C0'",
      "PropertyName = 'Fill.Color'"], 300, BLUE),
]


def scene():
    lines = ["object Root: TsgPreviewShape", "  Width = 320",
             "  Height = %d" % (10 + ROW * len(BARS))]
    for row, (name, width, colour, kind, animation, _, _) in enumerate(BARS):
        lines += ["  object %s: TsgPreviewShape" % name, "    Kind = pkRectangle",
                  "    Position.Point = '(%d,%d)'" % (LEFT, 10 + ROW * row),
                  "    Width = %d" % width, "    Height = %d" % HEIGHT,
                  "    Fill.Color = '#FF%02X%02X%02X'" % colour, "    Stroke.Style = sgBrushNone",
                  "    object Animate%s: %s" % (name, kind), "      Duration = 0.3",
                  "      Enabled = True", "      HideOnFinish = False"]
        lines += ["      " + line for line in animation] + ["    end", "  end"]
    return "\n".join(lines + ["end"]) + "\n"


def bar(picture, row):
    """The bar's width along its middle line (the run of pixels that are not the white
    background, from LEFT on) and its colour at the middle of that run."""
    y = 10 + ROW * row + HEIGHT // 2
    x = LEFT
    while x < picture.width and picture.getpixel((x, y))[:3] != (255, 255, 255):
        x += 1
    width = x - LEFT
    return width, picture.getpixel((LEFT + width // 2, y))[:3] if width else None


def main():
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "bars.txt")
        png = os.path.join(folder, "bars.png")
        with open(path, "w") as f:
            f.write(scene())
        result = run_offscreen([os.path.join(TOOLS, "sg_render"), path, png])
        if result.returncode != 0 or not os.path.exists(png):
            sys.exit(exit_failure("sg_render", result))
        with Image.open(png) as picture:
            picture = picture.convert("RGBA")
            for row, (name, _, _, _, _, want_width, want_colour) in enumerate(BARS):
                width, colour = bar(picture, row)
                if abs(width - want_width) > 1:
                    failed.append("%s is drawn %d pixels wide, not %d" % (name, width, want_width))
                if colour is None or max(abs(a - b) for a, b in zip(colour, want_colour)) > 4:
                    failed.append("%s is drawn in %s, not %s" % (name, colour, want_colour))
    if failed:
        sys.exit("\n".join(failed))
    print("sg_render draws animations with and without a delay at their end")


if __name__ == "__main__":
    main()
