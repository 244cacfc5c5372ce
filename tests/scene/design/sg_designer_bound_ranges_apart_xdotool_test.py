"""Two scroll bars bound to each other in the designer tool, in a real window under Xvfb driven
through xdotool: a Min typed into the inspector for one of them that the other's range cannot
reach leaves the tool answering. It says once on standard error that the two cannot agree, the
inspector shows the new Min, the partner's thumb goes to the end of its range on the screen, and
the scene is saved with the new Min. Two whose ranges overlap (0 to 100 and 0 to 50, both at 50)
agree: a Value of 80 typed for the first is handed back as the second's 50, both thumbs show 50,
nothing is said, and both are saved at 50, still bound."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import designer_windows as dw  # noqa: E402
from scene_tools import scroll_bars_scene  # noqa: E402

xh = dw.xh

LEFT = (140, 30)
ROOT = (290, 190)
LEFT_Y, RIGHT_Y, ENDED_Y = 20, 80, 140
# The insides of the bars compared on the screen (window coordinates), clear of the frame the
# selection draws.
BAR_XS = range(24, 257, 2)
BAR_DYS = range(3, 18, 2)
NOTICE = ("sg_designer: Left and Right are bound round a ring whose controls cannot agree on a "
          "value; each keeps the one it holds")
SA_Y, SB_Y, HALF_Y, FULL_Y = 20, 80, 140, 200
OVERLAP_ROOT = (290, 250)


def overlap_scene(sa_value):
    # Two bars bound to each other whose ranges overlap, each above an unbound bar of its range at
    # 50, for the screen to compare with: SA (0 to 100) and SB (0 to 50), with no viewport.
    return scroll_bars_scene(320, 260, [("SA", SA_Y, 100, sa_value, "SB", None),
                                        ("SB", SB_Y, 50, 50, "SA", None),
                                        ("Half", HALF_Y, 100, 50, None, None),
                                        ("Full", FULL_Y, 50, 50, None, None)])


def bar(pixel, top):
    return [pixel(x, top + dy) for dy in BAR_DYS for x in BAR_XS]


def scene():
    # Three scroll bars of 240 x 20 at (20,20), (20,80) and (20,140) of a 320 x 200 root, each
    # 0 to 100 with a viewport of 10: Left and Right bound to each other at 40, and Ended, bound
    # to nothing, at 90, the end of the range, for the screen to compare with.
    return scroll_bars_scene(320, 200, [("Left", LEFT_Y, 100, 40, "Right", 10),
                                        ("Right", RIGHT_Y, 100, 40, "Left", 10),
                                        ("Ended", ENDED_Y, 100, 90, None, 10)])


def block(text, name):
    """The lines of the object `name` in a saved scene, up to its end."""
    start = text.index("object %s:" % name)
    return text[start:text.index("\n  end", start)]


@unittest.skipIf(xh.missing(dw.DESIGNER), xh.missing(dw.DESIGNER))
class BoundRangesApart(dw.DesignerWindowsCase):
    FBDIR = True

    def test_a_min_the_partner_cannot_reach_is_said_once_and_saved(self):
        path = os.path.join(self.work, "bars.txt")
        with open(path, "w") as f:
            f.write(scene())
        saved = os.path.join(self.work, "saved.txt")
        design, inspector = self.start("--save", saved, scene=path)
        # The structure's window shows too, and takes the focus as it comes: the keys below go
        # to their windows once all three are up.
        self.tool.wait_window("Structure")
        self.tool.wait_idle()
        apart = lambda pixel: bar(pixel, RIGHT_Y) != bar(pixel, ENDED_Y)  # noqa: E731
        before = self.look(design, "sg_designer_bound_apart.png", apart)
        self.assertTrue(apart(before), "Right does not show its value of 40")

        self.click(design, *LEFT)
        self.wait_for(lambda line: line == "select Left")
        self.assertEqual(self.select_row(inspector, "Min"), "inspect Min = 0")
        self.xdotool("key", "ctrl+a")
        self.xdotool("type", "--delay", "50", "200")
        self.xdotool("key", "Return")
        # A tool that hands the two values back and forth never gets this far: it stays busy
        # and the wait ends by its limit.
        try:
            self.tool.wait_line(lambda line: line == NOTICE, stream="err",
                                what="the notice that Left and Right cannot agree")
        except AssertionError as failure:
            busy = self.tool.process.poll() is None and xh.is_working(self.tool.pid)
            raise AssertionError(("the tool is still busy with the edit: " if busy else "") +
                                 str(failure)) from None
        self.wait_for(lambda line: line == "modified")
        # The row shows the new value when it is selected again.
        self.xdotool("key", "Up")
        self.xdotool("key", "Down")
        self.wait_for(lambda line: line == "inspect Min = 200")

        # Right took the nearest value it can hold: its thumb stands where Ended's does.
        self.xdotool("windowfocus", "--sync", design)
        self.click(design, *ROOT)
        self.wait_for(lambda line: line == "select Root")
        ended = lambda pixel: bar(pixel, RIGHT_Y) == bar(pixel, ENDED_Y)  # noqa: E731
        after = self.look(design, "sg_designer_bound_apart_edited.png", ended)
        self.assertTrue(ended(after), "Right's thumb is not at the end of its range")

        self.xdotool("windowfocus", "--sync", design)
        self.xdotool("key", "ctrl+s")
        self.wait_for(lambda line: line == "saved " + saved)
        self.xdotool("key", "Escape")
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        self.assertEqual([line for line in self.tool.err if "cannot agree" in line], [NOTICE])
        self.assertNotIn("Sanitizer", self.tool.said())
        with open(saved) as f:
            text = f.read()
        left = block(text, "Left")
        self.assertRegex(left, r"\n\s*Min = 200(\.0)?\n")
        self.assertIn("BindingSource = Right", left)
        right = block(text, "Right")
        self.assertIsNone(re.search(r"\n\s*Min = ", right), right)
        self.assertIn("BindingSource = Left", right)


    def test_a_value_the_partner_cannot_take_is_handed_back_and_saved(self):
        path = os.path.join(self.work, "overlap.txt")
        with open(path, "w") as f:
            f.write(overlap_scene(50))
        saved = os.path.join(self.work, "saved.txt")
        design, inspector = self.start("--save", saved, scene=path)
        self.tool.wait_window("Structure")
        self.tool.wait_idle()
        agree = lambda pixel: (bar(pixel, SA_Y) == bar(pixel, HALF_Y)  # noqa: E731
                               and bar(pixel, SB_Y) == bar(pixel, FULL_Y))
        # The pointer, which the screen shows, is kept off the bars.
        self.xdotool("mousemove", "--window", design, *map(str, OVERLAP_ROOT))
        before = self.look(design, "sg_designer_bound_overlap.png", agree)
        self.assertTrue(agree(before), "SA and SB do not show their values of 50")
        # The thumbs are where the comparison can see them: at 80, SA would look otherwise.
        self.assertNotEqual(bar(before, HALF_Y), bar(before, FULL_Y))

        self.click(design, *LEFT)
        self.wait_for(lambda line: line == "select SA")
        self.assertEqual(self.select_row(inspector, "Value"), "inspect Value = 50")
        self.xdotool("key", "ctrl+a")
        self.xdotool("type", "--delay", "50", "80")
        self.xdotool("key", "Return")
        self.wait_for(lambda line: line == "modified")

        # SB could hold no more than 50 and handed it back: both thumbs stand at 50, and the
        # inspector, which shows the typed text in the row, shows SA's 50 once SA is selected
        # again.
        self.xdotool("windowfocus", "--sync", design)
        self.click(design, *OVERLAP_ROOT)
        self.wait_for(lambda line: line == "select Root")
        after = self.look(design, "sg_designer_bound_overlap_edited.png", agree)
        self.assertTrue(agree(after), "SA's or SB's thumb does not stand at 50")
        self.click(design, *LEFT)
        self.wait_for(lambda line: line == "select SA")
        self.xdotool("windowfocus", "--sync", inspector)
        self.assertEqual(self.select_row(inspector, "Value"), "inspect Value = 50")

        self.xdotool("windowfocus", "--sync", design)
        self.xdotool("key", "ctrl+s")
        self.wait_for(lambda line: line == "saved " + saved)
        self.xdotool("key", "Escape")
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        self.assertEqual([line for line in self.tool.err
                          if re.search(r"\bS[AB]\b|cannot|bound", line)], [])
        self.assertNotIn("Sanitizer", self.tool.said())
        with open(saved) as f:
            text = f.read()
        for name, source in (("SA", "SB"), ("SB", "SA")):
            block_of = block(text, name)
            self.assertRegex(block_of, r"\n\s*Value = 50(\.0)?\n")
            self.assertIn("BindingSource = " + source, block_of)


if __name__ == "__main__":
    unittest.main()
