"""Dragging with the real pointer under Xvfb, in a program with two windows (sg_drag_demo): an
object dragged from one window drops onto an object of the other; a drag released outside every
window ends and leaves the next click a single click of its own; a window dragged by its empty
space follows the pointer to the pixel. The screen is read back from Xvfb's frame buffer file and
saved as PNG files next to the build for a look (drag_dropped.png, drag_outside.png,
drag_window_moved.png)."""
import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import xvfb_harness as xh  # noqa: E402
from xwd_screen import read_xwd, write_png, xwd_pixel  # noqa: E402

BINARY = os.path.join(xh.BINARY_DIR, "tools", "sg_drag_demo")
SHOTS = os.path.join(xh.BINARY_DIR or tempfile.gettempdir(), "screenshots")
SCREEN_TIMEOUT = 60

# Where the demo puts things (screen pixels): the source window's client area at (50, 50), its
# piece at (70..150, 70..130) and its button at (230..330, 180..230); the target window's at
# (400, 50), its well at (450..650, 100..200).
PIECE = (110, 100)
BUTTON = (280, 205)
WELL = (550, 150)
# A pixel of the well away from the pointer, which the frame buffer shows.
WELL_PIXEL = (500, 120)
EMPTY = (200, 110)
GREY = (224, 224, 224)
BLUE = (0x20, 0x50, 0xC0)
GREEN = (0x20, 0xA0, 0x40)


def missing():
    return xh.missing(BINARY)


@unittest.skipIf(missing(), missing())
class DragsWithARealPointer(xh.XvfbTestCase):
    SCREEN = "800x600x24"
    FBDIR = True

    def setUp(self):
        super().setUp()
        os.makedirs(SHOTS, exist_ok=True)
        self.demo = self.launch(BINARY, "--exit-after", str(xh.EXIT_AFTER_MS))
        self.demo.wait_line("ready")
        self.demo.wait_windows(lambda n: n >= 2, what="both windows")
        self.demo.wait_idle()

    def screen(self, name, shows):
        """The screen once shows(pixel) holds (or the time ran out), also saved as PNG."""
        dump = os.path.join(self.fbdir, "Xvfb_screen0")
        deadline = time.monotonic() + SCREEN_TIMEOUT
        while not shows(lambda x, y: xwd_pixel(dump, x, y)) and time.monotonic() < deadline:
            time.sleep(0.02)
        width, height, rows = read_xwd(dump)
        write_png(os.path.join(SHOTS, name), width, height, rows)
        return rows

    def steps(self, *steps):
        self.play(self.demo, [[str(part) for part in step] for step in steps])

    def move(self, x, y):
        return ("mousemove", x, y)

    def lines_after(self, start):
        return self.demo.out[start:]

    def click_button_once(self):
        """Clicks the source's button after a pause longer than any double-click time and
        waits for the click; answers the lines the click gave."""
        time.sleep(0.6)
        start = len(self.demo.out)
        self.steps(self.move(*BUTTON), ("click", 1))
        self.demo.wait_line(lambda line: line.startswith("click ") or line.startswith("dblclick "),
                            start, what="the button's click")
        self.demo.wait_idle()
        return self.lines_after(start)

    def test_a_piece_dropped_on_the_other_window_lands_there(self):
        self.steps(self.move(*PIECE), ("mousedown", 1), self.move(200, 110), self.move(320, 130),
                   self.move(450, 140), self.move(*WELL), ("mouseup", 1))
        self.demo.wait_line("drop", what="the drop")
        rows = self.screen("drag_dropped.png", lambda pixel: pixel(*WELL_PIXEL) == GREEN)
        self.assertEqual(rows[WELL_PIXEL[1]][WELL_PIXEL[0]], GREEN)
        self.assertEqual(rows[PIECE[1]][PIECE[0]], (0xD0, 0x20, 0x20))
        self.assertIn("enter", self.demo.out)
        self.assertNotIn("leave", self.demo.out)
        # The drag is over: the next click is the button's, once.
        self.assertEqual(self.click_button_once(), ["click button"])

    def test_a_drag_released_outside_every_window_ends_there(self):
        self.steps(self.move(*PIECE), ("mousedown", 1), self.move(300, 300), self.move(500, 450),
                   self.move(700, 500), ("mouseup", 1))
        rows = self.screen("drag_outside.png", lambda pixel: pixel(*WELL_PIXEL) == BLUE)
        self.assertEqual(rows[WELL_PIXEL[1]][WELL_PIXEL[0]], BLUE)
        self.assertNotIn("drop", self.demo.out)
        # The release ended the drag: the next click is a single click on the button, and the
        # one after it (quickly, at the same place) is its double click.
        self.assertEqual(self.click_button_once(), ["click button"])
        start = len(self.demo.out)
        self.steps(("click", "--repeat", 2, "--delay", 80, 1))
        self.demo.wait_line("dblclick button", start, what="the double click")

    def test_a_window_dragged_by_its_empty_space_follows_the_pointer(self):
        self.steps(self.move(*EMPTY), ("mousedown", 1), self.move(EMPTY[0] + 10, EMPTY[1] + 4),
                   self.move(EMPTY[0] + 30, EMPTY[1] + 12), self.move(EMPTY[0] + 50, EMPTY[1] + 20),
                   ("mouseup", 1))
        self.demo.wait_line("moved 100 70", what="the window at (100, 70)")
        window = self.demo.wait_window("source")
        geometry = self.xdotool("getwindowgeometry", window)
        self.assertIn("Position: 100,70", geometry)
        # The window's grey and its piece moved with it on the screen.
        rows = self.screen("drag_window_moved.png",
                           lambda pixel: pixel(PIECE[0] + 50, PIECE[1] + 20) == (0xD0, 0x20, 0x20))
        self.assertEqual(rows[PIECE[1] + 20][PIECE[0] + 50], (0xD0, 0x20, 0x20))
        self.assertEqual(rows[150][350], GREY)
        # Where the window was, beside where it is now, the screen is bare.
        self.assertEqual(rows[60][60], (0, 0, 0))


if __name__ == "__main__":
    unittest.main()
