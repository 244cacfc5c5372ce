"""Content scrolled into view is painted at once in a real window under Xvfb: the view tool
shows a scroll box whose red rows start below its viewport; the wheel, turned over the box
with xdotool, brings them into view, and the screen (read from the server's frame buffer, with
no click or other repaint in between) shows them. A PNG of the screen is kept for looking at."""
import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import xvfb_harness as xh  # noqa: E402
from xwd_screen import read_xwd, write_png  # noqa: E402

SCENE = os.path.join(xh.SOURCE_DIR, "tests/scene/controls/data/scroll_rows_scene.txt")
SHOTS = xh.BINARY_DIR or tempfile.gettempdir()
SCREEN_TIMEOUT = 10


def red(px):
    r, g, b = px
    return r > 200 and g < 60 and b < 60


@unittest.skipIf(xh.missing(xh.SG_VIEW), xh.missing(xh.SG_VIEW))
class ScrolledRowsInARealWindow(xh.XvfbTestCase):
    SCREEN = "640x480x24"
    FBDIR = True

    def reds(self, name, enough):
        """Red pixels on the screen once there are enough of them (or the time ran out), with
        the screen saved as PNG."""
        dump = os.path.join(self.fbdir, "Xvfb_screen0")
        deadline = time.monotonic() + SCREEN_TIMEOUT
        while True:
            width, height, rows = read_xwd(dump)
            count = sum(1 for row in rows for px in row if red(px))
            if count >= enough or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        write_png(os.path.join(SHOTS, name), width, height, rows)
        return count

    def test_the_wheel_brings_rows_from_below_into_view_painted(self):
        view, window = self.open_view(SCENE, exit_after=60000)
        self.assertEqual(self.reds("sg_view_scroll_rows_before.png", 0), 0)
        # Over the box, ten notches down: the content (600 high in a viewport of about 136)
        # ends up at its bottom, where only red rows show.
        self.xdotool("mousemove", "--window", window, "100", "90")
        view.wait_idle()
        for _ in range(10):
            self.xdotool("click", "5")
        view.wait_idle()
        # The viewport is about 186 x 136; most of it red.
        count = self.reds("sg_view_scroll_rows_after.png", 100 * 100)
        self.assertGreaterEqual(count, 100 * 100)
        self.xdotool("key", "Escape")
        self.assertEqual(view.finish(), 0, view.said())


if __name__ == "__main__":
    unittest.main()
