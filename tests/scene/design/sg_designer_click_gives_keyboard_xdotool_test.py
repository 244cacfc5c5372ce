"""A click gives its window the keyboard however late the designer tool reads it, in real windows
under Xvfb with no window manager, driven through xdotool. The tool is stopped while a click on
one of its windows and then a click on the other are sent, and it reads its input in batches
(DBI_TEST_INPUT_BATCHES), as a tool too busy to keep up does: it reads both clicks together,
gives the first window the keyboard on the first release, and comes to the second press before
it has read the focus events of that change, so that SDL still names the second window as the
keyboard's holder, as it was before the clicks. The second window holds the keyboard afterwards
and a key reaches it: Down moves the inspector to its next row, Escape in the design window ends
the tool.

A key typed right after a click, while the tool is stopped, goes to the window that held the
keyboard before, as the display has not yet had the click's change: the tool takes it for the
clicked window, where the user typed it after clicking."""
import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import designer_windows as dw  # noqa: E402

xh = dw.xh

# Rectangle1 of the scene in the design window; the first row of the inspector.
DESIGN_CLICK = (70, 60)
INSPECTOR_CLICK = (60, 8)


@unittest.skipIf(xh.missing(dw.DESIGNER), xh.missing(dw.DESIGNER))
class ClickGivesKeyboardReadLate(dw.DesignerWindowsCase):
    def start_in_batches(self):
        env = dict(self.env, DBI_TEST_INPUT_BATCHES="1")
        design, inspector = self.start(env=env)
        return {"design": (design, DESIGN_CLICK), "inspector": (inspector, INSPECTOR_CLICK)}

    def click_and_wait_keyboard(self, window, place, known=False):
        """A click the tool reads as it comes; answers once the window holds the keyboard and,
        with `known`, the tool has read that it gained it (its trace says so: the window must
        not have held the keyboard before)."""
        written = len(self.tool.err)
        self.click(window, *place)
        self.tool.wait_keyboard(window)
        if known:
            self.tool.wait_line(lambda line: line.startswith(
                "[input] window %s gained the keyboard" % window), written, stream="err",
                what="the tool reading that window %s gained the keyboard" % window,
                explain=self.tool.keyboard_report)
        self.tool.wait_idle()

    def clicks_while_stopped(self, *clicks):
        """The clicks (window, place) sent while the tool is stopped, so that it reads them in
        one batch once it goes on."""
        os.kill(self.tool.pid, signal.SIGSTOP)
        try:
            for window, (x, y) in clicks:
                self.xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")
        finally:
            os.kill(self.tool.pid, signal.SIGCONT)

    def test_the_second_of_two_clicks_read_together_takes_the_keyboard(self):
        # (the window clicked first, the window clicked last, which takes the keyboard)
        for first, last in (("design", "inspector"), ("inspector", "design")):
            with self.subTest(first=first, last=last):
                windows = self.start_in_batches()
                # The keyboard is the last window's, and the tool knows it, before the clicks.
                self.click_and_wait_keyboard(*windows[first])
                self.click_and_wait_keyboard(*windows[last], known=True)
                before = [line for line in self.tool.out if line.startswith("inspect ")]
                self.read = len(self.tool.out)
                self.clicks_while_stopped(windows[first], windows[last])
                last_window = windows[last][0]
                self.tool.wait_keyboard(last_window, "the last of two clicks read together")
                if last == "inspector":
                    # The click chose the first row again; Down chooses another.
                    self.xdotool("key", "Down")
                    self.wait_for(lambda line: line.startswith("inspect ") and line != before[-1])
                    self.xdotool("windowfocus", "--sync", windows["design"][0])
                self.xdotool("key", "Escape")
                self.assertEqual(self.tool.finish(), 0, self.tool.said())

    def test_a_key_typed_before_the_click_is_read_goes_to_the_clicked_window(self):
        windows = self.start_in_batches()
        design, inspector = windows["design"][0], windows["inspector"][0]
        self.click_and_wait_keyboard(*windows["design"], known=True)
        self.read = len(self.tool.out)
        os.kill(self.tool.pid, signal.SIGSTOP)
        try:
            self.xdotool("mousemove", "--window", inspector, *map(str, INSPECTOR_CLICK),
                         "click", "1")
            # The display sends this to the design window, which holds the keyboard.
            self.xdotool("key", "Down")
        finally:
            os.kill(self.tool.pid, signal.SIGCONT)
        # The click chooses the first row; Down the next, not a step of the selected shape.
        first = self.wait_for(lambda line: line.startswith("inspect "))
        self.wait_for(lambda line: line.startswith("inspect ") and line != first)
        self.tool.wait_keyboard(inspector, "the clicked window")
        self.xdotool("windowfocus", "--sync", design)
        self.xdotool("key", "Escape")
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        self.assertNotIn("modified", self.tool.out)


if __name__ == "__main__":
    unittest.main()
