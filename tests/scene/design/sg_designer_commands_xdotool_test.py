"""The designer's commands that change the scene without moving anything count as edits, in a real
window under Xvfb driven through xdotool: "Hide in Design-time", "Bring to front" and "Send to
back", chosen from the design window's menu, make Escape ask whether to save before the tool
ends, and the question is on the screen."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import designer_windows as dw  # noqa: E402
import sg_designer_keeps_work_xdotool_test as kw  # noqa: E402

xh = dw.xh

# The design window's menu for a selected shape: its rows, 22 pixels high below a 1 pixel border.
ROW_HEIGHT = 22
HIDE_ROW = 3
ORDER_ROW = 4
# A pixel inside the small blue box of the designer's test scene (window coordinates).
BOX = (70, 60)


@unittest.skipIf(xh.missing(dw.DESIGNER), xh.missing(dw.DESIGNER))
class CommandsAreEdits(dw.DesignerWindowsCase):
    # The message window's steps are those of the test of the tool keeping the user's work.
    screen = kw.DesignerKeepsWork.screen
    assert_screen_changed = kw.DesignerKeepsWork.assert_screen_changed
    wait_still = kw.DesignerKeepsWork.wait_still
    answer = kw.DesignerKeepsWork.answer
    BUTTON_Y = kw.DesignerKeepsWork.BUTTON_Y
    LAST_BUTTON_X = kw.DesignerKeepsWork.LAST_BUTTON_X
    BUTTON_STEP = kw.DesignerKeepsWork.BUTTON_STEP

    def wait_question(self):
        """Waits until the question's window is mapped and at rest (the tool says it asks
        before the window shows)."""
        deadline = time.monotonic() + xh.WINDOW_TIMEOUT
        while time.monotonic() < deadline:
            popups = [w for w in self.tool.windows() if not self.xdotool("getwindowname", w).strip()]
            if popups:
                geometry = self.xdotool("getwindowgeometry", popups[0])
                x0, y0 = (int(v) for v in geometry.split("Position: ")[1].split()[0].split(","))
                self.wait_still((x0, y0, x0 + 500, y0 + 150))
                return
            time.sleep(0.05)
        self.fail("no question window")

    def choose(self, window, x, y, rows):
        """Opens the menu at (x, y) in the window with the right button and follows the rows:
        each but the last opens a submenu, the last is chosen."""
        shown = list(self.tool.windows())
        self.xdotool("mousemove", "--window", window, str(x), str(y))
        self.tool.wait_idle()
        self.xdotool("click", "3")
        for row in rows:
            menus = self.tool.wait_windows(lambda count: count > len(shown), what="a menu")
            menu = [w for w in menus if w not in shown][0]
            shown = menus
            self.tool.wait_idle()
            self.click(menu, 60, 1 + ROW_HEIGHT * row + ROW_HEIGHT // 2)

    def test_commands_make_escape_ask(self):
        for name, rows in (("Hide in Design-time", [HIDE_ROW]), ("Bring to front", [ORDER_ROW, 0]),
                           ("Send to back", [ORDER_ROW, 1])):
            with self.subTest(command=name):
                saved = os.path.join(self.work, "scene.txt")
                design, _ = self.start("--save", saved)
                self.choose(design, *BOX, rows)
                before = self.screen()
                seen = len(self.tool.out)
                self.xdotool("windowfocus", "--sync", design)
                self.xdotool("key", "Escape")
                self.tool.wait_line(lambda line: line == "ask save", seen)
                self.wait_question()
                self.assert_screen_changed(before, "ask-save-%s.png" % name.replace(" ", "-"))
                # No: nothing is written and the tool ends.
                self.answer(3, 1)
                self.assertEqual(self.tool.finish(), 0, self.tool.said())
                self.assertFalse(os.path.exists(saved))


if __name__ == "__main__":
    unittest.main()
