#!/usr/bin/python3
"""A scroll bar and a track bar bound to a check box cannot take its value (a word, not a
number). Each of the three scene tools still reads the scene: sg_render writes its picture,
sg_view and sg_designer show it, each ends with exit code 0, and each says on standard error,
for each bar, a notice naming the bar and the check box; the check box drawn beside the bars."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from scene_tools import each_tool_on, exit_failure, picture_failure  # noqa: E402

SCENE = """object Root: TsgPreviewShape
  Width = 220
  Height = 110
  object Ticked: TsgCheckBox
    Position.Point = '(4,4)'
    Text = 'Ticked'
  end
  object Slider: TsgScrollBar
    Position.Point = '(4,40)'
    Max = 100
    Value = 30
    BindingSource = Ticked
  end
  object Knob: TsgTrackBar
    Position.Point = '(4,76)'
    Value = 60
    BindingSource = Ticked
  end
end
"""


def main():
    failed = []
    for tool, result, png in each_tool_on(SCENE, "bound_to_check_box.txt"):
        if result.returncode != 0:
            failed.append(exit_failure(tool, result))
            continue
        lines = result.stderr.splitlines()
        for bar in ("Slider", "Knob"):
            named = [line for line in lines
                     if line.startswith(tool + ":") and bar in line and "Ticked" in line]
            if len(named) != 1:
                failed.append("%s: no single notice naming %s and Ticked: %s"
                              % (tool, bar, result.stderr))
        # The controls are drawn: the picture holds more than its background.
        problem = picture_failure(tool, result, png, "controls")
        if problem:
            failed.append(problem)
    if failed:
        sys.exit("\n".join(failed))
    print("the tools read bars bound to a check box, keep their values and name both")


if __name__ == "__main__":
    main()
