"""A scene with Transparency on shows its window with per-pixel transparency, under Xvfb with a
real window of one colour behind it: with a compositing manager running (xcompmgr), the window's
half-transparent parts blend with what is behind; without one, the window's shape is cut from the
picture's alpha, so what is behind shows through the fully transparent parts and the rest shows
as it is drawn (composed over black). A child window of the scene (the rich-text view) is part of
that picture, over the scene's opaque and transparent parts alike, also after the scene has been
repainted. The screen is read back from Xvfb's frame buffer file and saved as PNG for a look
(transparent_*.png)."""
import os
import sys
import time
import unittest

SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support")
sys.path.insert(0, SUPPORT)
import xvfb_harness as xh  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
SCENE = os.path.join(DATA, "layered_scene.txt")
VIEW_SCENE = os.path.join(DATA, "layered_view_scene.txt")
NOTE = os.path.join(DATA, "short_note.rtf")
NATIVE_VIEW = os.path.join(xh.BINARY_DIR, "tools", "sg_native_view")
BACKDROP = os.path.join(SUPPORT, "x11_backdrop.py")

# The 200 x 160 scene is centred on the 800 x 600 screen, at (300, 220): nothing is drawn in its
# 20-pixel margin, an opaque red block fills (20..100, 20..140) and a half-transparent blue one
# (#802020D0) fills (110..180, 20..140).
BEHIND = (0x20, 0xC0, 0x40)
MARGIN = (305, 300)
GAP = (405, 300)
SOLID = (360, 300)
GLASS = (445, 300)
RED = (0xD0, 0x20, 0x20)
GLASS_OVER_BLACK = (0x10, 0x10, 0x68)
GLASS_OVER_BEHIND = (0x20, 0x70, 0x88)

# The 480 x 360 view scene lies at (160, 120): its left half is opaque red, its right half
# transparent; the view (white below its one line of text) covers (20..460, 52..340) of it.
VIEW_OVER_RED = (280, 370)
VIEW_OVER_NOTHING = (520, 370)
RED_BESIDE_VIEW = (170, 320)
NOTHING_BESIDE_VIEW = (630, 320)
WHITE = (0xFF, 0xFF, 0xFF)


def missing():
    return xh.missing(xh.SG_VIEW, NATIVE_VIEW, tools=xh.TOOLS + ("xcompmgr",))


@unittest.skipIf(missing(), missing())
class TransparentWindows(xh.XvfbTestCase):
    SCREEN = "800x600x24"
    FBDIR = True

    def start_desktop(self, compositor):
        """The backdrop, and the compositor when asked."""
        backdrop = self.launch("/usr/bin/python3", BACKDROP, "800x600", "#20C040")
        backdrop.wait_line("ready")
        if compositor:
            self.launch("xcompmgr")
            # The manager holds its selection once it runs; the scene asks for it at start.
            deadline = time.monotonic() + xh.SCREEN_TIMEOUT
            while not self.compositor_running() and time.monotonic() < deadline:
                time.sleep(0.05)

    def show(self, name, compositor):
        """Starts the backdrop, the compositor when asked, then the scene; answers the screen's
        rows once the red block shows (saved as PNG)."""
        self.start_desktop(compositor)
        view = self.launch(xh.SG_VIEW, SCENE, "--transparent", "--exit-after",
                           str(xh.EXIT_AFTER_MS))
        view.wait_window("sg_view")
        self.screen(name, lambda pixel: pixel(*SOLID) == RED)
        view.wait_idle()
        return self.screen(name, lambda pixel: True)

    def compositor_running(self):
        """Whether a compositing manager holds its selection on the display's screen 0."""
        import ctypes
        xlib = ctypes.CDLL("libX11.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XInternAtom.restype = ctypes.c_ulong
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xlib.XGetSelectionOwner.restype = ctypes.c_ulong
        xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = xlib.XOpenDisplay(self.env["DISPLAY"].encode())
        try:
            atom = xlib.XInternAtom(display, b"_NET_WM_CM_S0", 0)
            return xlib.XGetSelectionOwner(display, atom) != 0
        finally:
            xlib.XCloseDisplay(display)

    def assertPixel(self, rows, at, colour, tolerance=2):
        shown = rows[at[1]][at[0]]
        self.assertTrue(all(abs(a - b) <= tolerance for a, b in zip(shown, colour)),
                        "pixel %s is %s, not %s" % (at, shown, colour))

    def test_a_compositor_blends_the_window_with_what_is_behind(self):
        rows = self.show("transparent_composited.png", compositor=True)
        self.assertPixel(rows, MARGIN, BEHIND)
        self.assertPixel(rows, GAP, BEHIND)
        self.assertPixel(rows, SOLID, RED)
        self.assertPixel(rows, GLASS, GLASS_OVER_BEHIND)

    def test_without_a_compositor_the_window_is_cut_to_its_drawn_pixels(self):
        rows = self.show("transparent_shaped.png", compositor=False)
        self.assertPixel(rows, MARGIN, BEHIND)
        self.assertPixel(rows, GAP, BEHIND)
        self.assertPixel(rows, SOLID, RED)
        self.assertPixel(rows, GLASS, GLASS_OVER_BLACK)

    def check_view(self, name, compositor):
        """The view shows whole in front of the scene, beside which the scene shows as it is
        drawn, once shown and again after the scene has been repainted whole."""
        self.start_desktop(compositor)
        program = self.launch(NATIVE_VIEW, VIEW_SCENE, NOTE, "--transparent", "--exit-after",
                              str(xh.EXIT_AFTER_MS))
        window = program.wait_window("sg_native_view")
        read = program.wait_line(lambda line: line == "view 20 52 440 288", what="placed view")
        program.wait_idle()
        expected = {VIEW_OVER_RED: WHITE, VIEW_OVER_NOTHING: WHITE, RED_BESIDE_VIEW: RED,
                    NOTHING_BESIDE_VIEW: BEHIND}

        def shows(pixel):
            return all(pixel(*at) == colour for at, colour in expected.items())

        for step in ("shown", "repainted"):
            if step == "repainted":
                self.xdotool("key", "--window", window, "F5")
                read = program.wait_line(lambda line: line == "repainted", read,
                                         what="repaint")
                program.wait_idle()
            rows = self.screen("transparent_view_%s_%s.png" % (name, step), shows)
            for at, colour in expected.items():
                with self.subTest(step=step, at=at):
                    self.assertPixel(rows, at, colour)

    def test_a_child_window_shows_in_a_composited_window(self):
        self.check_view("composited", compositor=True)

    def test_a_child_window_shows_in_a_shaped_window(self):
        self.check_view("shaped", compositor=False)


if __name__ == "__main__":
    unittest.main()
