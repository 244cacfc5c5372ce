"""The designer tool's structure window in a real window under Xvfb, driven through xdotool: it
lists the scene's objects by name, and choosing the row of an object hidden in the designer, which
no click in the design window reaches, selects it, so the inspector edits it and the save keeps
the edit."""
import os
import unittest

from designer_windows import DATA, DESIGNER, DesignerWindowsCase, xh

HIDDEN_SCENE = os.path.join(DATA, "designer_hidden_scene.txt")


@unittest.skipIf(xh.missing(DESIGNER), xh.missing(DESIGNER))
class StructureUnderXvfb(DesignerWindowsCase):
    def screenshot(self, name):
        keep = os.environ.get("DBI_STRUCTURE_SCREENSHOT_DIR")
        if not keep:
            return
        try:
            from PIL import ImageGrab
        except ImportError:
            return
        ImageGrab.grab(xdisplay=self.env["DISPLAY"]).save(os.path.join(keep, name))

    def test_a_row_selects_an_object_no_click_reaches(self):
        saved = os.path.join(self.work, "saved.txt")
        design, inspector = self.start("--save", saved, scene=HIDDEN_SCENE)
        structure = self.tool.wait_window("^Structure$")
        # Rectangle2 lies at (200,140) 80 x 60, hidden in the designer: a click there reaches
        # the root under it.
        self.click(design, 240, 170)
        self.assertEqual(self.wait_for(lambda line: line.startswith("select ")), "select Board")
        # The rows are Board, Rectangle1 and Rectangle2, from the top; the root's row is the
        # selected one, and the arrow keys walk down from it.
        self.xdotool("windowfocus", "--sync", structure)
        self.click(structure, 60, 8)
        for name in ("Rectangle1", "Rectangle2"):
            self.xdotool("key", "Down")
            self.assertEqual(self.wait_for(lambda line: line.startswith("select ")),
                             "select " + name)
        self.screenshot("structure-hidden-selected.png")
        self.xdotool("windowfocus", "--sync", inspector)
        self.assertEqual(self.select_row(inspector, "Width"), "inspect Width = 80")
        self.xdotool("key", "ctrl+a")
        self.xdotool("type", "--delay", "50", "120")
        self.xdotool("key", "Return")
        self.wait_for(lambda line: line == "modified")
        text = self.save_and_quit(inspector, saved)
        block = text[text.index("object Rectangle2"):]
        block = block[:block.index("end")]
        self.assertIn("Width = 120.0", block)
        self.assertIn("DesignHide = True", block)


if __name__ == "__main__":
    unittest.main()
