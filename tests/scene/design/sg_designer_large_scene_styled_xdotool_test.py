"""The designer tool's own windows stay styled whatever the scene holds, in real windows under
Xvfb driven through xdotool: on the ring of 10,000 scroll bars, whose style copies reach the most
that one scene's controls may bring, choosing the last bar in the structure's window leaves that
window showing its rows, named, and the inspector its rows below Resource, the Value's label
among them. Read back from the screen (tesseract).

Only a scene of that many styled controls reaches that most (a smaller one may bring more with
each control it shows), and the designer takes seconds to read it in the default build and
minutes in the sanitizer build: the test runs in the default build only."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import designer_windows as dw  # noqa: E402
from designer_windows import picture  # noqa: E402
from scene_tools import ring_of_bars_apart  # noqa: E402

xh = dw.xh

RING = 10000
LAST = "Ring%d" % (RING - 1)
# The last bar is of the range 200 to 300, at 200.
VALUE = "200"


# The inspector's rows, one below the other.
ROW_HEIGHT = 19


def highlighted(colour):
    """Whether the colour is the light blue a chosen row is drawn in."""
    r, g, b = colour
    return b > 200 and b - r > 30


def ink(pixel, width, height):
    """How many pixels of the window's inside, left of its scroll bar, are as dark as text."""
    return sum(1 for y in range(0, height, 2) for x in range(0, width - 20, 2)
               if sum(pixel(x, y)) < 200)


@unittest.skipIf(xh.missing(dw.DESIGNER) or xh.sanitized_build(),
                 xh.missing(dw.DESIGNER) or "the sanitizer build reads the ring for minutes")
class OwnWindowsStayStyled(dw.DesignerWindowsCase):
    FBDIR = True

    def geometry(self, window):
        shell = self.xdotool("getwindowgeometry", "--shell", window)
        place = dict(line.split("=", 1) for line in shell.split())
        return (int(place["X"]), int(place["Y"]), int(place["WIDTH"]), int(place["HEIGHT"]))

    def words(self, rows, window):
        x0, y0, width, height = self.geometry(window)
        return xh.read_words(picture(rows, (x0, y0, x0 + width, y0 + height)))

    def test_the_structure_and_the_inspector_show_their_rows_on_a_large_scene(self):
        path = os.path.join(self.work, "ring.txt")
        with open(path, "w") as f:
            f.write(ring_of_bars_apart(RING))
        design, inspector = self.start(scene=path)
        structure = self.tool.wait_window("^Structure$")
        self.tool.wait_idle()
        # The last row, far below what the window shows: End selects it and scrolls to it.
        self.xdotool("windowfocus", "--sync", structure)
        self.click(structure, 60, 8)
        self.assertEqual(self.wait_for(lambda line: line.startswith("select ")), "select Root")
        self.xdotool("key", "End")
        self.assertEqual(self.wait_for(lambda line: line.startswith("select ")),
                         "select " + LAST)
        self.xdotool("windowfocus", "--sync", inspector)
        self.assertEqual(self.select_row(inspector, "Value"), "inspect Value = " + VALUE)
        # The row above is chosen next: the Value's row, just below it, shows its label.
        self.xdotool("key", "Up")
        self.assertEqual(self.wait_for(lambda line: line.startswith("inspect ")), "inspect Tag = 0")

        _, _, structure_width, structure_height = self.geometry(structure)
        _, _, inspector_width, inspector_height = self.geometry(inspector)
        # Both windows show text (the rows' names and values) once they are drawn: an unstyled
        # row draws none.
        self.look(structure, "sg_designer_large_scene_structure.png",
                  lambda pixel: ink(pixel, structure_width, structure_height) > 300)
        self.look(inspector, "sg_designer_large_scene_inspector.png",
                  lambda pixel: ink(pixel, inspector_width, inspector_height) > 300)
        rows = self.screen("sg_designer_large_scene.png", lambda pixel: True)
        listed = self.words(rows, structure)
        # The rows above the chosen one, which is drawn highlighted, are the ring's last.
        self.assertGreaterEqual(len(set(re.findall(r"\bring99\d\d\b", listed))), 10,
                                "the structure's rows are not drawn: " + listed)
        x0, y0, _, _ = self.geometry(inspector)
        shown = xh.read_words(picture(rows, (x0, y0, x0 + inspector_width - 20,
                                             y0 + inspector_height)))
        for name in ("resource", "rotateangle", "showhint", "smallchange"):
            self.assertIn(name, shown, "the inspector's rows are not drawn: " + shown)
        # The Value's row: below the highlighted one.
        chosen = [y for y in range(inspector_height) if highlighted(rows[y0 + y][x0 + 4])]
        self.assertTrue(chosen, "no row of the inspector is drawn chosen")
        top = y0 + chosen[-1] + 1
        value_row = xh.read_words(picture(rows, (x0, top, x0 + inspector_width - 20,
                                                 min(top + ROW_HEIGHT, y0 + inspector_height))))
        self.assertEqual(value_row, "value " + VALUE, "the Value's row is not drawn whole")

        self.xdotool("windowfocus", "--sync", design)
        self.xdotool("key", "Escape")
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        self.assertFalse([line for line in self.tool.err
                          if re.search(r"TsgTreeViewItem|TsgLabel|TsgTreeView\b", line)],
                         self.tool.said())


if __name__ == "__main__":
    unittest.main()
