"""A list box and combo boxes with 100,000 items each in a real window under Xvfb, driven by the
real pointer and keyboard through xdotool: the view tool opens the list scene, adds the items
and prints the changes of the lists. A click picks a row, End and Home go to the last and first
item, the wheel scrolls, and the combo box drops its list down in a popup window where a click
chooses. A screenshot is kept for looking at."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import xvfb_harness as xh  # noqa: E402
from xwd_screen import read_xwd, write_png  # noqa: E402

SCENE = os.path.join(xh.SOURCE_DIR, "tools/scenes/lists.txt")
SHOTS = xh.BINARY_DIR or tempfile.gettempdir()
ITEMS = 20000
# The dark drop-down's selection colour.
HUD_SELECTION = (61, 111, 175)


@unittest.skipIf(xh.missing(xh.SG_VIEW), xh.missing(xh.SG_VIEW))
class LongListsInARealWindow(xh.XvfbTestCase):
    FBDIR = True

    def test_a_long_list_and_a_combo_box_answer_the_mouse_and_the_keys(self):
        shot = os.path.join(SHOTS, "sg_view_lists.png")
        # Filling the long list takes a while on a loaded (or sanitized) build: the harness
        # waits for the window's first paint as long as that takes.
        lines = self.run_view(SCENE, shot, [
            # The second row of the list box (rows 19 high under a one-unit frame).
            ("mousemove", "--window", "WINDOW", "100", "70", "click", "1"),
            ("key", "End"),
            ("key", "Home"),
            ("mousemove", "--window", "WINDOW", "100", "150", "click", "5", "click", "5"),
            # The combo box opens; its list lies under it, the third row is chosen once the list
            # takes the pointer (it fades in from transparent, and lets clicks through till then).
            ("mousemove", "--window", "WINDOW", "300", "51", "click", "1"),
            lambda: self.view.wait_windows(lambda count: count == 2),
            ("mousemove", "--window", "WINDOW", "300", "112"),
            lambda: self.view.wait_pointer_over(self.popup(), "the pointer over the open list"),
            ("click", "1"),
            lambda: self.view.wait_windows(lambda count: count == 1),
            ("key", "End"),
        ], "--list-items", str(ITEMS))
        text = "\n".join(lines)

        def after(line, start=0):
            self.assertIn(line, lines[start:], text)
            return lines.index(line, start) + 1

        # The scene loads its objects without names, so they go by child index: the list box
        # is root.1, the combo box root.2. The scene's two items come first, then the items added.
        at = after("root.1 change 1")
        at = after("root.1 change %d" % (ITEMS + 1), at)
        at = after("root.1 change 0", at)
        self.assertIn("root.1 wheel -120", lines[at:], text)
        at = after("root.2 change 2", at)
        after("root.2 change %d" % ITEMS, at)

    def popup(self):
        """The view's one window shown besides its own."""
        main = self.view.wait_window("sg_view")
        return [w for w in self.view.windows() if w != main][0]

    def one_row_selected(self):
        """The pixels in the selection colour lie within one row of 19 (the screen is kept as
        sg_view_combo_keys_open.png)."""
        width, height, rows = read_xwd(os.path.join(self.fbdir, "Xvfb_screen0"))
        write_png(os.path.join(SHOTS, "sg_view_combo_keys_open.png"), width, height, rows)
        marked = [y for y, row in enumerate(rows) if HUD_SELECTION in row]
        self.assertTrue(marked, "no row shows the selection")
        self.assertLessEqual(marked[-1] - marked[0] + 1, 19,
                             "rows %d..%d show the selection colour" % (marked[0], marked[-1]))

    def test_keys_choose_in_the_open_drop_down(self):
        """The dark combo box opened by a click, then Down, Down, Up and Return on the real
        keyboard: each move is a reported choice, the screen shows the chosen row alone in the
        selection colour (the rows left keep no strip of it), and Return takes it and closes the
        list."""
        shot = os.path.join(SHOTS, "sg_view_combo_keys.png")
        lines = self.run_view(SCENE, shot, [
            ("mousemove", "--window", "WINDOW", "300", "101", "click", "1"),
            lambda: self.view.wait_windows(lambda count: count == 2),
            ("key", "Down"),
            ("key", "Down"),
            ("key", "Up"),
            lambda: self.view.wait_idle(),
            # Still open: the keys moved the choice and closed nothing.
            lambda: self.assertEqual(len(self.view.windows()), 2),
            self.one_row_selected,
            ("key", "Return"),
            lambda: self.view.wait_windows(lambda count: count == 1),
        ], "--list-items", "5")
        # The dark combo box is root.3; its two items of the scene come first, then five more.
        changes = [line for line in lines if line.startswith("root.3 change")]
        self.assertEqual(changes, ["root.3 change 1", "root.3 change 2", "root.3 change 1"],
                         "\n".join(lines))


if __name__ == "__main__":
    unittest.main()
