"""The design clicks of the designer tool in a real window under Xvfb, driven by the real pointer
through xdotool: a click on a combo box or an expander only selects it; a double click on the
selected combo box shows its drop-down under it in the design window, and the next one hides it
again; a double click on the selected expander folds it, hiding what it holds, and the next one
unfolds it, also when the tool, busy, reads the second press of the double click long after
the first. An object hidden in the designer through the inspector hands the selection to its
parent, in the design window too: the handles go round the parent. Each step is read from the
screen (kept as PNGs for looking at)."""
import os
import signal
import time
import unittest

from designer_windows import DATA, DESIGNER, DesignerWindowsCase, xh

FOLD_SCENE = os.path.join(DATA, "designer_fold_scene.txt")
NESTED_SCENE = os.path.join(DATA, "designer_nested_scene.txt")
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
# The double-click time the late double click runs with, in ms, and how long the tool is kept
# from reading its second press, in s: longer than the double-click time, while the two presses
# come well within it.
LONG_DOUBLE_CLICK = 5000
READ_LATE = 6


@unittest.skipIf(xh.missing(DESIGNER), xh.missing(DESIGNER))
class DesignClicksUnderXvfb(DesignerWindowsCase):
    FBDIR = True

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

    def test_a_double_click_read_late_still_shows_the_drop_down(self):
        env = dict(self.env, SDL_MOUSE_DOUBLE_CLICK_TIME=str(LONG_DOUBLE_CLICK))
        design, _ = self.start(scene=FOLD_SCENE, env=env)
        not_background = lambda p: p != BACKGROUND  # noqa: E731
        self.click(design, *COMBO)
        self.wait_for(lambda line: line == "select Combo1")
        self.look(design, "sg_designer_late_combo_selected.png",
                  lambda p: self.count(p, BELOW_COMBO, not_background) == 0)
        # The next press must not make a double click with the selecting one.
        time.sleep(LONG_DOUBLE_CLICK / 1000 + 0.5)
        releases = lambda: sum(1 for line in self.tool.err  # noqa: E731
                               if line.startswith("[input] release 1 in window "))
        read = releases()
        self.xdotool("click", "1")
        deadline = time.monotonic() + xh.LINE_TIMEOUT
        while releases() == read and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertGreater(releases(), read, "the tool did not read the first click")
        # The tool has handled the first click; the second comes at once, and the tool reads it
        # only after the double-click time, as a busy tool may.
        os.kill(self.tool.pid, signal.SIGSTOP)
        try:
            self.xdotool("click", "1")
            time.sleep(READ_LATE)
        finally:
            os.kill(self.tool.pid, signal.SIGCONT)
        pixel = self.look(design, "sg_designer_late_combo_dropped.png",
                          lambda p: self.count(p, BELOW_COMBO, not_background) > 3000)
        self.assertGreater(self.count(pixel, BELOW_COMBO, not_background), 3000,
                           self.tool.said())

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
