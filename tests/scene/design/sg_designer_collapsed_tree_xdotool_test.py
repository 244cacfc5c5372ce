"""A press in the designer's design window selects what is drawn under it, driven by the real
pointer under Xvfb through xdotool: in the containers scene the tree's "Programs" item is
collapsed, its children hidden inside it, and a click on its row selects the item itself (the
tool prints it, the handles go round the row), never a child that cannot be seen. The screen is
kept as a PNG for looking at."""
import os
import sys
import tempfile
import unittest

from designer_windows import DESIGNER, DesignerWindowsCase, xh

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from xwd_screen import read_xwd, write_png  # noqa: E402

SCENE = os.path.join(xh.SOURCE_DIR, "tools/scenes/containers.txt")
SHOTS = xh.BINARY_DIR or tempfile.gettempdir()
# The tree on the first page: the tab control at (16, 12), its header 20 high, the page's padding
# 8, the tree's frame 1: the first row, "Programs", from (25, 41) to the tree's right edge (456),
# 19 high. The press lands on the row's text, where the hidden children lie inside it.
PROGRAMS_ROW = (60, 50)
ROW_BAND = range(34, 66)
ROW_RIGHT = 456


def framing(pixel):
    """The blue of the selection's frame and handles."""
    r, g, b = pixel
    return b - r >= 60


@unittest.skipIf(xh.missing(DESIGNER), xh.missing(DESIGNER))
class CollapsedTreeItemUnderXvfb(DesignerWindowsCase):
    FBDIR = True

    def test_a_click_on_a_collapsed_item_selects_the_item(self):
        design, _ = self.start(scene=SCENE)
        self.click(design, *PROGRAMS_ROW)
        self.assertEqual(self.wait_for(lambda line: line.startswith("select ")),
                         "select Programs")
        self.tool.wait_idle()
        width, height, rows = read_xwd(os.path.join(self.fbdir, "Xvfb_screen0"))
        write_png(os.path.join(SHOTS, "sg_designer_collapsed_tree.png"), width, height, rows)
        shell = self.xdotool("getwindowgeometry", "--shell", design)
        place = dict(line.split("=", 1) for line in shell.split())
        x0, y0 = int(place["X"]), int(place["Y"])
        # The frame goes round the whole row: from its left end to the tree's right edge.
        framed = [x for y in ROW_BAND for x in range(0, 480)
                  if framing(rows[y0 + y][x0 + x])]
        self.assertTrue(framed, "no selection frame round the row")
        self.assertLessEqual(min(framed), 30, "the frame starts at %d" % min(framed))
        self.assertGreaterEqual(max(framed), ROW_RIGHT - 3, "the frame ends at %d" % max(framed))


if __name__ == "__main__":
    unittest.main()
