"""Content scrolled into view is painted at once in a real window under Xvfb: the view tool
shows a scroll box whose red rows start below its viewport; the wheel, turned over the box
with xdotool, brings them into view, and the screen (read from the server's frame buffer, with
no click or other repaint in between) shows them. A tree view whose last rows start below its
viewport shows their text once End brings them in. PNGs of the screen are kept for looking
at."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import xvfb_harness as xh  # noqa: E402
from xwd_screen import xwd_pixels  # noqa: E402

SCENE = os.path.join(xh.SOURCE_DIR, "tests/scene/controls/data/scroll_rows_scene.txt")
TREE_SCENE = os.path.join(xh.SOURCE_DIR, "tests/scene/controls/data/scroll_tree_scene.txt")


def dark(px):
    return max(px) < 110


def light(px):
    return min(px) > 200


def red(px):
    r, g, b = px
    return r > 200 and g < 60 and b < 60


def count_in(frame, kind, area=None):
    """Pixels of the kind in one reading of the screen (or in its area: left, top, right,
    bottom)."""
    width, height, pixel = xwd_pixels(frame)
    left, top, right, bottom = area or (0, 0, width, height)
    return sum(1 for y in range(top, bottom) for x in range(left, right) if kind(pixel(x, y)))


def text_in(frame, area):
    """The dark pixels of text in the area where it shows the tree's light background (most of
    it light, on every line), else 0: a screen without the window is dark too, and so are the
    lines of a window not yet painted all the way down (a line of text is never dark across)."""
    left, top, right, bottom = area
    if 2 * count_in(frame, light, area) < (right - left) * (bottom - top):
        return 0
    _, _, pixel = xwd_pixels(frame)
    if any(all(dark(pixel(x, y)) for x in range(left, right)) for y in range(top, bottom)):
        return 0
    return count_in(frame, dark, area)


@unittest.skipIf(xh.missing(xh.SG_VIEW), xh.missing(xh.SG_VIEW))
class ScrolledRowsInARealWindow(xh.XvfbTestCase):
    SCREEN = "640x480x24"
    FBDIR = True

    def count(self, name, enough, measure=lambda frame: count_in(frame, red)):
        """measure(frame) of the screen (red pixels by default) once a reading of the screen
        has enough (or the time ran out), with the screen saved as PNG."""
        frame, _ = self.wait_frame(name, lambda frame: measure(frame) >= enough)
        return measure(frame)

    def test_the_wheel_brings_rows_from_below_into_view_painted(self):
        view, window = self.open_view(SCENE)
        self.assertEqual(self.count("sg_view_scroll_rows_before.png", 0), 0)
        # Over the box, ten notches down: the content (600 high in a viewport of about 136)
        # ends up at its bottom, where only red rows show.
        self.xdotool("mousemove", "--window", window, "100", "90")
        view.wait_idle()
        for _ in range(10):
            self.xdotool("click", "5")
        view.wait_idle()
        # The viewport is about 186 x 136; most of it red.
        count = self.count("sg_view_scroll_rows_after.png", 100 * 100)
        self.assertGreaterEqual(count, 100 * 100)
        self.xdotool("key", "Escape")
        self.assertEqual(view.finish(), 0, view.said())

    def test_end_brings_the_last_rows_of_a_tree_into_view_painted(self):
        view, window = self.open_view(TREE_SCENE)
        where = re.search(r"Position: (\d+),(\d+)", self.xdotool("getwindowgeometry", window))
        x, y = int(where.group(1)), int(where.group(2))
        # The rows' text inside the tree at (20, 20), 200 x 150, left of its scroll bar.
        rows = (x + 24, y + 24, x + 200, y + 166)
        text = lambda frame: text_in(frame, rows)  # noqa: E731
        before = self.count("sg_view_tree_rows_before.png", 201, text)
        self.assertGreater(before, 200)
        # A click on the first row focuses the tree; End chooses the last row, 21 rows further
        # down than the viewport reaches.
        self.xdotool("mousemove", "--window", window, "120", "30", "click", "1")
        view.wait_idle()
        self.xdotool("key", "End")
        view.wait_idle()
        after = self.count("sg_view_tree_rows_after.png", before * 2 // 3, text)
        self.assertGreaterEqual(after, before * 2 // 3)
        self.xdotool("key", "Escape")
        self.assertEqual(view.finish(), 0, view.said())


if __name__ == "__main__":
    unittest.main()
