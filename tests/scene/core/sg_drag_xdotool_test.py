"""Dragging with the real pointer under Xvfb, in a program with two windows (sg_drag_demo): an
object dragged from one window drops onto an object of the other; a drag released outside every
window ends and leaves the next click a single click of its own; a window dragged by its empty
space follows the pointer to the pixel. The screen is read back from Xvfb's frame buffer file and
saved as PNG files next to the build for a look (drag_dropped.png, drag_outside.png,
drag_window_moved.png).

Files and text dragged in from another program: a drag source of our own (xdnd_drag_source,
speaking the display's drag-and-drop protocol as file managers do, moving the real pointer) drags
over the demo's windows. The well hears the drag while it moves, not only at the drop: it shows
the drag-over frame while the drag is over it and loses it when the drag moves off or is called
off, and the source hears "link" over it and a refusal beside it. The drop hands over the files
or the text (desktop_drag_over.png, desktop_drag_left.png, desktop_drag_dropped.png)."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import xvfb_harness as xh  # noqa: E402

BINARY = os.path.join(xh.BINARY_DIR, "tools", "sg_drag_demo")
DRAG_SOURCE = os.path.join(xh.BINARY_DIR, "tools", "xdnd_drag_source")

# Where the demo puts things (screen pixels): the source window's client area at (50, 50), its
# piece at (70..150, 70..130) and its button at (230..330, 180..230); the target window's at
# (400, 50), its well at (450..650, 100..200).
PIECE = (110, 100)
BUTTON = (280, 205)
WELL = (550, 150)
# A pixel of the well away from the pointer, which the frame buffer shows.
WELL_PIXEL = (500, 120)
EMPTY = (200, 110)
# Beside the well in the target window, and bare screen.
BESIDE_WELL = (420, 70)
NOWHERE = (300, 320)
# A pixel under the drag-over frame on the well's left edge.
FRAME_PIXEL = (450, 150)
GREY = (224, 224, 224)
BLUE = (0x20, 0x50, 0xC0)
GREEN = (0x20, 0xA0, 0x40)


def missing(*binaries):
    return xh.missing(BINARY, *binaries)


class DemoOnADisplay(xh.XvfbTestCase):
    """The demo's two windows up on a private screen."""
    SCREEN = "800x600x24"
    FBDIR = True

    def setUp(self):
        super().setUp()
        self.demo = self.launch(BINARY, "--exit-after", str(xh.EXIT_AFTER_MS))
        self.demo.wait_line("ready")
        self.demo.wait_windows(lambda n: n >= 2, what="both windows")
        self.demo.wait_idle()


@unittest.skipIf(missing(), missing())
class DragsWithARealPointer(DemoOnADisplay):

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


def orange(pixel):
    """The drag-over frame's orange, mostly opaque over the well's edge."""
    r, g, b = pixel
    return r > 0x90 and r > g + 0x30 and b < 0x40


class DragSource:
    """xdnd_drag_source, driven one command at a time."""

    def __init__(self, env, *arguments):
        self.process = subprocess.Popen([DRAG_SOURCE, *arguments], env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().strip()

    def move(self, point):
        return self.ask("move %d %d" % point)

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=xh.EXIT_TIMEOUT)
        self.process.stdout.close()


@unittest.skipIf(missing(DRAG_SOURCE), missing(DRAG_SOURCE))
class DragsFromOtherPrograms(DemoOnADisplay):
    def setUp(self):
        super().setUp()
        # The well's edge as it is drawn without a drag.
        rows = self.screen("desktop_drag_before.png", lambda pixel: pixel(*WELL_PIXEL) == BLUE)
        self.edge = self.pixel(rows, FRAME_PIXEL)
        self.assertFalse(orange(self.edge), self.edge)

    def source(self, *arguments):
        source = DragSource(self.env, *arguments)
        self.addCleanup(source.close)
        return source

    def pixel(self, rows, at):
        return rows[at[1]][at[0]]

    def test_files_moving_over_an_object_show_it_the_drag_and_drop_on_it(self):
        folder = tempfile.mkdtemp(prefix="desktop drag ")
        self.addCleanup(os.rmdir, folder)
        first = os.path.join(folder, "first file.txt")
        second = os.path.join(folder, "second.txt")
        source = self.source("--file", first, "--file", second)
        self.assertEqual(source.move(NOWHERE), "status none")
        self.assertEqual(source.move(BESIDE_WELL), "status refuse")
        self.assertEqual(source.move(WELL), "status accept XdndActionLink")
        self.demo.wait_line("enter", what="the well hearing the drag enter")
        rows = self.screen("desktop_drag_over.png", lambda pixel: orange(pixel(*FRAME_PIXEL)))
        self.assertTrue(orange(self.pixel(rows, FRAME_PIXEL)), self.pixel(rows, FRAME_PIXEL))
        self.assertEqual(self.pixel(rows, WELL_PIXEL), BLUE)
        self.assertNotIn("drop", self.demo.out)

        self.assertEqual(source.move(BESIDE_WELL), "status refuse")
        self.demo.wait_line("leave", what="the well hearing the drag leave")
        rows = self.screen("desktop_drag_left.png",
                           lambda pixel: pixel(*FRAME_PIXEL) == self.edge)
        self.assertEqual(self.pixel(rows, FRAME_PIXEL), self.edge)

        self.assertEqual(source.move(WELL), "status accept XdndActionLink")
        self.assertEqual(source.ask("drop"), "finished accept XdndActionLink")
        self.demo.wait_line("files 2 " + first, what="the dropped files")
        rows = self.screen("desktop_drag_dropped.png",
                           lambda pixel: pixel(*WELL_PIXEL) == GREEN and
                           not orange(pixel(*FRAME_PIXEL)))
        self.assertEqual(self.pixel(rows, WELL_PIXEL), GREEN)
        self.assertEqual(self.pixel(rows, FRAME_PIXEL), self.edge)
        self.assertEqual(self.demo.out[1:], ["enter", "leave", "enter", "drop",
                                             "files 2 " + first])

    def test_text_called_off_over_an_object_leaves_it_and_drops_nothing(self):
        source = self.source("--text", "dragged text, \u00fcber alles")
        self.assertEqual(source.move(WELL), "status accept XdndActionLink")
        self.demo.wait_line("enter", what="the well hearing the drag enter")
        self.assertEqual(source.ask("leave"), "left")
        self.demo.wait_line("leave", what="the well hearing the drag called off")
        rows = self.screen("desktop_drag_called_off.png",
                           lambda pixel: pixel(*FRAME_PIXEL) == self.edge)
        self.assertEqual(self.pixel(rows, FRAME_PIXEL), self.edge)
        self.assertEqual(source.move(WELL), "status accept XdndActionLink")
        self.assertEqual(source.ask("drop"), "finished accept XdndActionLink")
        self.demo.wait_line("text dragged text, \u00fcber alles", what="the dropped text")
        self.assertEqual(self.demo.out[1:], ["enter", "leave", "enter", "drop",
                                             "text dragged text, \u00fcber alles"])


if __name__ == "__main__":
    unittest.main()
