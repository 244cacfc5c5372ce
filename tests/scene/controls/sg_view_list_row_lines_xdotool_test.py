"""The list box of the list scene in a real window under Xvfb, clicked by the real pointer through
xdotool on the first pixel row of each row, the line where it meets the row above: every such
click selects its row (the view tool prints the change), and the screen shows the selection on
the row clicked last and on no other. A screenshot is kept for looking at."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import xvfb_harness as xh  # noqa: E402
from xwd_screen import read_png  # noqa: E402

SCENE = os.path.join(xh.SOURCE_DIR, "tools/scenes/lists.txt")
SHOTS = xh.BINARY_DIR or tempfile.gettempdir()
# The list box of the scene: at (16, 40), 220 wide, rows of 19 under a one-unit frame.
LIST_LEFT, LIST_TOP, ROW = 16, 40, 19
ROWS = range(1, 9)


def row_top(k):
    """The window's y of the first pixel row of row k (the line it shares with row k - 1)."""
    return LIST_TOP + 1 + ROW * k


def tinted(pixel):
    """The selection's blue (185, 211, 243), not the list's white or grey rows."""
    r, g, b = pixel[:3]
    return b - r > 30


@unittest.skipIf(xh.missing(xh.SG_VIEW), xh.missing(xh.SG_VIEW))
class RowLinesInARealWindow(xh.XvfbTestCase):

    def test_a_click_on_the_line_between_two_rows_selects_the_lower_one(self):
        shot = os.path.join(SHOTS, "sg_view_list_row_lines.png")
        x = LIST_LEFT + 100
        steps = [("mousemove", "--window", "WINDOW", str(x), str(row_top(k)), "click", "1")
                 for k in ROWS]
        lines = self.run_view(SCENE, shot, steps, "--list-items", "50")
        text = "\n".join(lines)
        # The list box is root.1: each click made its row the current one, in order.
        changes = [line for line in lines if line.startswith("root.1 change")]
        self.assertEqual(changes, ["root.1 change %d" % k for k in ROWS], text)

        width, height, rows = read_png(shot)
        column = LIST_LEFT + 4
        marked = [y for y in range(LIST_TOP, LIST_TOP + 300) if tinted(rows[y][column])]
        last = ROWS[-1]
        self.assertTrue(marked, "no row shows the selection")
        self.assertGreaterEqual(marked[0], row_top(last), "rows %r show the selection" % marked)
        self.assertLess(marked[-1], row_top(last + 1), "rows %r show the selection" % marked)


if __name__ == "__main__":
    unittest.main()
