"""The design clicks of the designer tool in a real window under Xvfb, driven by the real pointer
through xdotool: a click on a combo box or an expander only selects it; a double click on the
selected combo box shows its drop-down under it in the design window, and the next one hides it
again; a double click on the selected expander folds it, hiding what it holds, and the next one
unfolds it. An object hidden in the designer through the inspector hands the selection to its
parent, in the design window too: the handles go round the parent. Each step is read from the
screen (kept as PNGs for looking at)."""
import os
import sys
import tempfile
import time
import unittest

from designer_windows import DATA, DESIGNER, DesignerWindowsCase, xh

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from xwd_screen import read_xwd, write_png, xwd_snapshot  # noqa: E402

FOLD_SCENE = os.path.join(DATA, "designer_fold_scene.txt")
NESTED_SCENE = os.path.join(DATA, "designer_nested_scene.txt")
SHOTS = xh.BINARY_DIR or tempfile.gettempdir()
BACKGROUND = (240, 240, 240)
INSIDE = (192, 64, 64)
# In the design window: the combo box at (30,30) 120 x 23, the band below it where its drop-down
# shows, and the expander at (200,30) 130 x 150 holding a red rectangle.
COMBO = (90, 41)
BELOW_COMBO = (0, 60, 195, 255)
EXPANDER_HEADER = (265, 40)
EXPANDER = (200, 30, 330, 180)
# The nested scene: Panel1 at (20,20) 200 x 150, grey, holding Inner1 at (40,40) 60 x 40.
PANEL_CORNERS = ((20, 20), (220, 170))
INNER_CORNER = (60, 60)
INNER = (100, 90)
HANDLE = (255, 255, 255)
PANEL = (128, 128, 128)
# In the inspector window: the value of the selected DesignHide row (its popup box), and in the
# menu it opens, the row of True.
DESIGN_HIDE_VALUE = (217, 161)
MENU_TRUE = (40, 34)


@unittest.skipIf(xh.missing(DESIGNER), xh.missing(DESIGNER))
class DesignClicksUnderXvfb(DesignerWindowsCase):
    FBDIR = True

    def look(self, design, name, shows):
        """The design window's pixels once the screen shows what shows(pixel) expects (or when
        the time runs out, for the checks to tell what is wrong); the screen is kept as name.
        The tool's output and its going quiet come before its repaint reaches the screen, and
        on a busy machine a tool waiting for the processor looks as quiet as one that is done:
        only the screen says the step has landed."""
        dump = os.path.join(self.fbdir, "Xvfb_screen0")
        shell = self.xdotool("getwindowgeometry", "--shell", design)
        place = dict(line.split("=", 1) for line in shell.split())
        x0, y0 = int(place["X"]), int(place["Y"])
        deadline = time.monotonic() + xh.SCREEN_TIMEOUT
        while True:
            _, _, screen = xwd_snapshot(dump)
            pixel = lambda x, y: screen(x0 + x, y0 + y)  # noqa: E731
            if shows(pixel) or time.monotonic() > deadline:
                break
            time.sleep(0.02)
        width, height, rows = read_xwd(dump)
        write_png(os.path.join(SHOTS, name), width, height, rows)
        return pixel

    @staticmethod
    def count(pixel, box, test):
        left, top, right, bottom = box
        return sum(1 for y in range(top, bottom) for x in range(left, right) if test(pixel(x, y)))

    def double_click(self, design, x, y):
        self.xdotool("mousemove", "--window", design, str(x), str(y))
        self.tool.wait_idle()
        self.xdotool("click", "--repeat", "2", "--delay", "60", "1")
        self.tool.wait_idle()

    def test_a_double_click_shows_the_drop_down_and_folds_the_expander(self):
        design, _ = self.start(scene=FOLD_SCENE)
        not_background = lambda p: p != BACKGROUND  # noqa: E731
        red = lambda p: p == INSIDE  # noqa: E731

        self.click(design, *COMBO)
        self.assertEqual(self.wait_for(lambda line: line.startswith("select ")), "select Combo1")
        no_drop_down = lambda p: self.count(p, BELOW_COMBO, not_background) == 0  # noqa: E731
        # The drop-down: three rows of items and their frame, about 120 x 60 at the least.
        drop_down = lambda p: self.count(p, BELOW_COMBO, not_background) > 3000  # noqa: E731
        folded = lambda p: self.count(p, EXPANDER, red) == 0  # noqa: E731
        unfolded = lambda p: self.count(p, EXPANDER, red) > 5000  # noqa: E731
        pixel = self.look(design, "sg_designer_combo_selected.png", no_drop_down)
        self.assertEqual(self.count(pixel, BELOW_COMBO, not_background), 0)

        self.double_click(design, *COMBO)
        pixel = self.look(design, "sg_designer_combo_dropped.png", drop_down)
        self.assertGreater(self.count(pixel, BELOW_COMBO, not_background), 3000)

        self.double_click(design, *COMBO)
        pixel = self.look(design, "sg_designer_combo_closed.png", no_drop_down)
        self.assertEqual(self.count(pixel, BELOW_COMBO, not_background), 0)

        self.click(design, *EXPANDER_HEADER)
        # Each press of the double clicks selected the combo box again.
        self.wait_for(lambda line: line == "select Expander1")
        pixel = self.look(design, "sg_designer_expander_selected.png", unfolded)
        self.assertGreater(self.count(pixel, EXPANDER, red), 5000)

        self.double_click(design, *EXPANDER_HEADER)
        pixel = self.look(design, "sg_designer_expander_folded.png", folded)
        self.assertEqual(self.count(pixel, EXPANDER, red), 0)

        self.double_click(design, *EXPANDER_HEADER)
        pixel = self.look(design, "sg_designer_expander_unfolded.png", unfolded)
        self.assertGreater(self.count(pixel, EXPANDER, red), 5000)

        self.xdotool("windowfocus", "--sync", design)
        self.xdotool("key", "Escape")
        self.assertEqual(self.tool.finish(), 0, self.tool.said())

    def test_an_object_hidden_in_the_inspector_hands_the_selection_to_its_parent(self):
        design, inspector = self.start(scene=NESTED_SCENE)
        self.click(design, *INNER)
        self.wait_for(lambda line: line == "select Inner1")
        pixel = self.look(design, "sg_designer_inner_selected.png",
                          lambda p: p(*INNER_CORNER) == HANDLE)
        self.assertEqual(pixel(*INNER_CORNER), HANDLE)
        self.select_row(inspector, "DesignHide")
        before = set(self.tool.windows())
        self.click(inspector, *DESIGN_HIDE_VALUE)
        menu = [w for w in self.tool.wait_windows(lambda count: count == len(before) + 1,
                                                  what="the value menu")
                if w not in before]
        self.click(menu[0], *MENU_TRUE)
        self.wait_for(lambda line: line == "select Panel1")
        handed_over = lambda p: (all(p(*corner) == HANDLE for corner in PANEL_CORNERS) and  # noqa: E731
                                 p(*INNER_CORNER) == PANEL)
        pixel = self.look(design, "sg_designer_inner_hidden.png", handed_over)
        for corner in PANEL_CORNERS:
            self.assertEqual(pixel(*corner), HANDLE)
        self.assertEqual(pixel(*INNER_CORNER), PANEL)


if __name__ == "__main__":
    unittest.main()
