"""Every click of the real pointer lands on the window under it, in the designer tool under Xvfb,
even while the tool is still busy with a click before it: an object is pressed in the design
window and the tool is held up (stopped) once it has dealt with the press, the button is let go
and the inspector is clicked at once; when the tool runs again the inspector reports its row and
the design window still shows the object's handles (a pointer held by the design window until
the tool dealt with the release would have brought the inspector's click to the design window,
at its edge, selecting the scene itself). The screen is kept as a PNG for looking at."""
import os
import signal
import unittest

from designer_windows import DESIGNER, DesignerWindowsCase, xh

RECT1 = (70, 60)
RECT1_CORNER = (40, 40)
HANDLE = (255, 255, 255)
INSPECTOR_ROW = (60, 8)


@unittest.skipIf(xh.missing(DESIGNER), xh.missing(DESIGNER))
class EveryClickLandsUnderXvfb(DesignerWindowsCase):
    FBDIR = True

    def test_a_click_on_another_window_while_the_tool_is_busy_lands_there(self):
        design, inspector = self.start()
        self.xdotool("windowfocus", "--sync", design)
        self.xdotool("mousemove", "--window", design, *map(str, RECT1))
        self.tool.wait_idle()
        self.xdotool("mousedown", "1")
        self.wait_for(lambda line: line == "select Rectangle1")
        self.tool.wait_idle()
        # The tool does nothing more until it runs again: the release and the next click wait
        # for it, as behind a handler that takes long on a busy machine.
        os.kill(self.tool.pid, signal.SIGSTOP)
        try:
            self.xdotool("mouseup", "1")
            self.xdotool("mousemove", "--window", inspector, *map(str, INSPECTOR_ROW))
            self.xdotool("click", "1")
        finally:
            os.kill(self.tool.pid, signal.SIGCONT)
        line = self.wait_for(lambda line: line.startswith(("select ", "inspect ")))
        self.assertTrue(line.startswith("inspect "), self.tool.said())
        pixel = self.look(design, "sg_designer_every_click_lands.png",
                          lambda p: p(*RECT1_CORNER) == HANDLE)
        self.assertEqual(pixel(*RECT1_CORNER), HANDLE)


if __name__ == "__main__":
    unittest.main()
