#!/usr/bin/python3
"""Controls bound to each other in a scene: two whose BindingSource names the other and three
bound in a ring, each way round, of the scroll bar, the small scroll bar, the track bar and the
progress bar. sg_render draws the scene and writes its picture, sg_view and sg_designer show it,
and each ends with exit code 0 and no report of a crash (the sanitizer build reports any use of
a control after its end on standard error)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from scene_tools import (each_tool_on, exit_failure, picture_failure,  # noqa: E402
                         sanitizer_reports)

CLASSES = ["TsgScrollBar", "TsgSmallScrollBar", "TsgTrackBar", "TsgProgressBar"]


def bars(cls, prefix, count, row, step):
    """Count bars of cls named prefix0.. in a row of the scene, each bound to the one `step`
    further round the ring."""
    text = ""
    for i in range(count):
        text += ("  object %s%d: %s\n    Position.Point = '(%d,%d)'\n    Width = 90\n"
                 "    Height = 16\n    BindingSource = %s%d\n  end\n") % (
                     prefix, i, cls, 4 + 100 * i, 4 + 24 * row, prefix, (i + step) % count)
    return text


def scene():
    text = "object Root: TsgPreviewShape\n  Width = 320\n  Height = %d\n" % (24 * 3 * len(CLASSES)
                                                                         + 8)
    row = 0
    for n, cls in enumerate(CLASSES):
        for prefix, count, step in (("Pair", 2, 1), ("Ring", 3, 1), ("Back", 3, 2)):
            text += bars(cls, "%s%d_" % (prefix, n), count, row, step)
            row += 1
    return text + "end\n"


def main():
    failed = []
    for tool, result, png in each_tool_on(scene(), "bound.txt"):
        if result.returncode != 0 or sanitizer_reports(result.stderr):
            failed.append(exit_failure(tool, result))
            continue
        # The bars are drawn: the picture holds more than its background.
        problem = picture_failure(tool, result, png, "bars")
        if problem:
            failed.append(problem)
    if failed:
        sys.exit("\n".join(failed))
    print("the tools show controls bound to each other and end well")


if __name__ == "__main__":
    main()
