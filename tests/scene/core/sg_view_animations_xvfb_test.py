"""The view tool plays what a scene enables, in a real window under Xvfb: a bar whose width an
enabled animation with no trigger grows from 40 to 300 over a few seconds is seen on the screen
at widths between the two, growing, and ends 300 wide; so does one that waits out a delay first,
which is seen at its start width while it waits. Read from the screen again and again: each
bar's width along its middle line."""
import os
import signal
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import xvfb_harness as xh  # noqa: E402
from xwd_screen import xwd_pixels  # noqa: E402

LEFT, ROW, HEIGHT = 10, 40, 30
START, STOP = 40, 300
# Long enough that a busy machine, whose first frame may come seconds after the tool started its
# animations and whose frames may come seconds apart, still shows each bar on its way and the
# delayed bar waiting.
DURATION, DELAY = 8, 5
# How far the undelayed bar's width may run ahead of the time the same frame shows: the frame is
# read after it was drawn, never before.
LEEWAY = 1.0
BARS = [("Grows", 0), ("GrowsAfterADelay", DELAY)]


def scene():
    lines = ["object Root: TsgPreviewShape", "  Width = 320",
             "  Height = %d" % (10 + ROW * len(BARS)), "  Fill.Color = '#FFFFFFFF'",
             "  Stroke.Style = sgBrushNone"]
    for row, (name, delay) in enumerate(BARS):
        lines += ["  object %s: TsgPreviewShape" % name, "    Kind = pkRectangle",
                  "    Position.Point = '(%d,%d)'" % (LEFT, 10 + ROW * row),
                  "    Width = %d" % START, "    Height = %d" % HEIGHT,
                  "    Fill.Color = '#FF2040C0'", "    Stroke.Style = sgBrushNone",
                  "    object Animate%s: TsgFloatAnimation" % name,
                  "      Duration = %d" % DURATION, "      Enabled = True",
                  "      HideOnFinish = False", "      StartValue = %d" % START,
                  "      StopValue = %d" % STOP, "      PropertyName = 'Width'"]
        if delay:
            lines.append("      Delay = %d" % delay)
        lines += ["    end", "  end"]
    return "\n".join(lines + ["end"]) + "\n"


def width(pixel, x0, y0, row):
    """The bar's width along its middle line: the run of pixels from LEFT on that are blue."""
    y = y0 + 10 + ROW * row + HEIGHT // 2
    x = LEFT
    while x < 320:
        r, g, b = pixel(x0 + x, y)
        if not (b > 150 and r < 100):
            break
        x += 1
    return x - LEFT


@unittest.skipIf(xh.missing(xh.SG_VIEW), xh.missing(xh.SG_VIEW))
class EnabledAnimationsPlay(xh.XvfbTestCase):
    FBDIR = True

    def start_view(self, folder):
        """Shows the growing bars in sg_view: the tool, and (x, y) of its window on the screen."""
        path = os.path.join(folder, "growing_bars.txt")
        with open(path, "w") as f:
            f.write(scene())
        view = self.view = self.launch(xh.SG_VIEW, path, "--exit-after", str(xh.EXIT_AFTER_MS))
        window = view.wait_window("sg_view")
        shell = self.xdotool("getwindowgeometry", "--shell", window)
        place = dict(line.split("=", 1) for line in shell.split())
        return view, int(place["X"]), int(place["Y"])

    def widths(self, x0, y0):
        """Each bar's width on the screen now."""
        pixel = xwd_pixels(self.frame())[2]
        return [width(pixel, x0, y0, row) for row in range(len(BARS))]

    def test_an_enabled_animation_grows_over_its_duration(self):
        with tempfile.TemporaryDirectory() as folder:
            view, x0, y0 = self.start_view(folder)
            # Every reading of the screen until both bars end (or the time is up): the widths
            # each showed, in order, once the window shows a bar at all. On a busy machine the
            # screen may trail the tool by far more than the animations last.
            seen = {name: [] for name, _ in BARS}
            frames = []
            deadline = time.monotonic() + xh.WINDOW_TIMEOUT
            while time.monotonic() < deadline:
                widths = self.widths(x0, y0)
                if all(widths):
                    frames.append(widths)
                    for (name, _), w in zip(BARS, widths):
                        seen[name].append(w)
                    if all(abs(w - STOP) <= 1 for w in widths):
                        break
                time.sleep(0.02)
            self.xdotool("key", "Escape")
            self.assertEqual(view.finish(), 0, view.said())
        for name, _ in BARS:
            widths = seen[name]
            said = "%s was seen at %s" % (name, sorted(set(widths)))
            self.assertTrue(widths, name + " was never seen")
            self.assertTrue([w for w in widths if START + 10 < w < STOP - 10],
                            said + ": never on its way")
            self.assertEqual(widths, sorted(widths), said + ": not growing")
            self.assertLessEqual(abs(widths[-1] - STOP), 1, said + ": not at its end")
        # The undelayed bar is a clock: its width in a frame tells how long the animations had
        # run when that frame was drawn. While that is less than the delay, the delayed bar is at
        # its start; it never runs ahead of the undelayed one.
        elapsed = [(grows - START) / (STOP - START) * DURATION for grows, _ in frames]
        waiting = [delayed for (grows, delayed), t in zip(frames, elapsed)
                   if grows < STOP - 1 and t < DELAY - LEEWAY]
        said = "frames (Grows, GrowsAfterADelay): %s" % frames
        self.assertTrue(waiting, said + ": no frame drawn while the delayed bar waits")
        self.assertTrue(all(abs(w - START) <= 1 for w in waiting),
                        said + ": the delayed bar moved while it waits")
        self.assertTrue(all(delayed <= grows + 1 for grows, delayed in frames),
                        said + ": the delayed bar ran ahead")

    def test_a_last_tick_that_comes_late_still_shows_the_end(self):
        """The tool is stopped while the bars are on their way and let go once both should have
        ended: its next tick takes them to their end in one step, and the screen must show the
        whole of it (a repaint of only the width a bar had left the rest unpainted)."""
        with tempfile.TemporaryDirectory() as folder:
            view, x0, y0 = self.start_view(folder)
            deadline = time.monotonic() + xh.WINDOW_TIMEOUT
            while time.monotonic() < deadline:
                widths = self.widths(x0, y0)
                if START < widths[0] < STOP - 20:
                    break
                time.sleep(0.02)
            self.assertTrue(START < widths[0] < STOP - 20,
                            "the bar was not seen on its way: %s" % widths)
            os.kill(view.pid, signal.SIGSTOP)
            try:
                time.sleep(DELAY + DURATION)
            finally:
                os.kill(view.pid, signal.SIGCONT)
            seen = []
            deadline = time.monotonic() + xh.WINDOW_TIMEOUT
            while time.monotonic() < deadline:
                seen.append(self.widths(x0, y0))
                if all(abs(w - STOP) <= 1 for w in seen[-1]):
                    break
                time.sleep(0.05)
            self.xdotool("key", "Escape")
            self.assertEqual(view.finish(), 0, view.said())
        self.assertTrue(all(abs(w - STOP) <= 1 for w in seen[-1]),
                        "after the late tick the bars show %s, not %d (stopped at %s)"
                        % (seen[-1], STOP, widths))


if __name__ == "__main__":
    unittest.main()
