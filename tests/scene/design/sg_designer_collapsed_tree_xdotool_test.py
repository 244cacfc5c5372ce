"""A press in the designer's design window selects what is drawn under it, driven by the real
pointer under Xvfb through xdotool: in the containers scene the tree's "Programs" item is
collapsed, its children hidden inside it, and a click on its row selects the item itself (the
tool prints it, the handles go round the row), never a child that cannot be seen. The screen is
kept as a PNG for looking at."""
import os
import unittest

from designer_windows import DESIGNER, DesignerWindowsCase, xh

SCENE = os.path.join(xh.SOURCE_DIR, "tools/scenes/containers.txt")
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


def framed_columns(pixel):
    """The columns of the row's band where the selection's blue shows."""
    return [x for y in ROW_BAND for x in range(0, 480) if framing(pixel(x, y))]


def frames_the_row(pixel):
    """Whether the frame goes round the whole row: from its left end to the tree's right
    edge."""
    framed = framed_columns(pixel)
    return bool(framed) and min(framed) <= 30 and max(framed) >= ROW_RIGHT - 3


@unittest.skipIf(xh.missing(DESIGNER), xh.missing(DESIGNER))
class CollapsedTreeItemUnderXvfb(DesignerWindowsCase):
    FBDIR = True

    def test_a_click_on_a_collapsed_item_selects_the_item(self):
        design, _ = self.start(scene=SCENE)
        self.click(design, *PROGRAMS_ROW)
        self.assertEqual(self.wait_for(lambda line: line.startswith("select ")),
                         "select Programs")
        pixel = self.look(design, "sg_designer_collapsed_tree.png", frames_the_row)
        framed = framed_columns(pixel)
        self.assertTrue(framed, "no selection frame round the row")
        self.assertLessEqual(min(framed), 30, "the frame starts at %d" % min(framed))
        self.assertGreaterEqual(max(framed), ROW_RIGHT - 3, "the frame ends at %d" % max(framed))


if __name__ == "__main__":
    unittest.main()
