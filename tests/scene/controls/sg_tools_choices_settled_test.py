#!/usr/bin/python3
"""Check boxes and radio buttons, checked and not, fade their marks in and out as their styles are
applied at the first paint. sg_view's screenshot and sg_designer's show them as sg_render's
picture does, settled: pixel for pixel the same, each mark as its box's state says. The reference
itself tells a checked box from an unchecked one, so a picture of the fades at their start (the
marks of the unchecked shown, those of the checked not) differs from it."""
import os
import sys

from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from scene_tools import each_tool_on, exit_failure  # noqa: E402

# Each kind twice, checked and not, the two of a kind at the same place in their halves.
SCENE = """object Root: TsgRectangle
  Width = 240.0
  Height = 60.0
  Fill.Color = '#FFFFFFFF'
  Stroke.Style = sgBrushNone
  object Checked: TsgCheckBox
    Position.Point = '(4,4)'
    IsChecked = True
    Text = 'one'
  end
  object Unchecked: TsgCheckBox
    Position.Point = '(124,4)'
    IsChecked = False
    Text = 'one'
  end
  object On: TsgRadioButton
    Position.Point = '(4,32)'
    GroupName = 'a'
    IsChecked = True
    Text = 'two'
  end
  object Off: TsgRadioButton
    Position.Point = '(124,32)'
    GroupName = 'b'
    IsChecked = False
    Text = 'two'
  end
end
"""


def main():
    failed = []
    pictures = {}
    for tool, result, png in each_tool_on(SCENE, "choices.txt"):
        if result.returncode != 0 or not os.path.exists(png):
            failed.append(exit_failure(tool, result))
            continue
        with Image.open(png) as picture:
            pictures[tool] = picture.convert("RGB")
    if failed:
        sys.exit("\n".join(failed))
    reference = pictures["sg_render"]
    # The checked half differs from the unchecked one, in each row: the marks are drawn.
    for row, (top, bottom) in (("check boxes", (0, 30)), ("radio buttons", (30, 60))):
        left = reference.crop((0, top, 120, bottom))
        right = reference.crop((120, top, 240, bottom))
        if ImageChops.difference(left, right).getbbox() is None:
            failed.append("sg_render draws the checked and the unchecked %s alike" % row)
    for tool in ("sg_view", "sg_designer"):
        shown = pictures[tool]
        differ = ImageChops.difference(reference, shown).getbbox()
        if shown.size != reference.size or differ:
            failed.append("%s shows the check boxes and radio buttons otherwise than sg_render: "
                          "differs in %r" % (tool, differ))
    if failed:
        sys.exit("\n".join(failed))
    print("the tools show checked and unchecked boxes and radio buttons settled, alike")


if __name__ == "__main__":
    main()
