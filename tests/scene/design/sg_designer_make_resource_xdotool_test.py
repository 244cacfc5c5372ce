""""Make a Resource" of the brush designer in a real window under Xvfb, driven through xdotool: a
name another object has, or one that is no name, is refused in the input window, which stays open
saying why (its words read back from the screen), and nothing is made; Cancel then makes nothing
either; an accepted name makes the one resource the saved scene holds."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import designer_windows as dw  # noqa: E402

xh = dw.xh
TOOLS = ("Xvfb", "xdotool", "tesseract")

# In the brush designer window, moved to the screen's corner: "Make a Resource".
MAKE_RESOURCE = (88, 380)
# In the input window (320 x 132): its OK and Cancel buttons, and the text box and the line of
# the reason below it.
OK = (176, 107)
CANCEL = (268, 107)
WORDS = (0, 0, 320, 90)
RECT1 = (70, 60)



def classes(path):
    with open(path) as f:
        return [line.split(":")[-1].strip() for line in f if line.strip().startswith("object ")]


@unittest.skipIf(xh.missing(dw.DESIGNER, tools=TOOLS), xh.missing(dw.DESIGNER, tools=TOOLS))
class MakeResource(dw.DesignerWindowsCase):

    def input_window(self):
        window = self.tool.wait_window("New TsgBrushObject")
        self.tool.wait_idle()
        self.xdotool("windowfocus", "--sync", window)
        return window

    def words(self, window, name, expected):
        """The words the input window shows above its buttons, once they hold `expected` (or
        once the time is up, for the check to say what they are); its picture is kept as name."""
        from PIL import ImageGrab
        geometry = self.xdotool("getwindowgeometry", window)
        x0, y0 = (int(v) for v in geometry.split("Position: ")[1].split()[0].split(","))
        keep = os.environ.get("DBI_DESIGNER_KEEPS_SCREENSHOTS") or self.work
        os.makedirs(keep, exist_ok=True)
        deadline = time.monotonic() + xh.SCREEN_TIMEOUT
        while True:
            self.tool.wait_idle()
            shot = ImageGrab.grab(xdisplay=self.env["DISPLAY"]).convert("RGB")
            shot.save(os.path.join(keep, name))
            words = xh.read_words(shot.crop((x0 + WORDS[0], y0 + WORDS[1], x0 + WORDS[2],
                                             y0 + WORDS[3])))
            if expected in words or time.monotonic() > deadline:
                return words
            time.sleep(0.1)

    def enter(self, window, text):
        self.click(window, 150, 46)
        self.xdotool("key", "ctrl+a")
        self.xdotool("type", "--delay", "50", text)
        self.tool.wait_idle()
        self.click(window, *OK)

    def open_brush_designer(self):
        """The designer on the scene, its first rectangle's fill open in the brush designer at
        the screen's corner; answers the save file, the inspector and the brush designer."""
        saved = os.path.join(self.work, "scene.txt")
        design, inspector = self.start("--save", saved)
        self.click(design, *RECT1)
        self.wait_for(lambda line: line == "select Rectangle1")
        brushes = self.open_editor(inspector, "Fill", "Brush Designer")
        self.xdotool("windowmove", "--sync", brushes, "0", "0")
        self.tool.wait_idle()
        return saved, inspector, brushes

    def test_a_used_or_invalid_name_is_refused_in_the_window(self):
        saved, inspector, brushes = self.open_brush_designer()
        for text, reason in (("Rectangle2", "already exists"), ("9lives", "not a valid name")):
            with self.subTest(name=text):
                self.click(brushes, *MAKE_RESOURCE)
                window = self.input_window()
                self.enter(window, text)
                # Still open, saying why.
                self.assertEqual(self.tool.wait_window("New TsgBrushObject"), window)
                self.assertIn(reason, self.words(window, "make-resource-%s.png" % text, reason))
                self.click(window, *CANCEL)
                self.tool.wait_windows(lambda count: count == 4, what="the input window closing")
        # Nothing was made: saving writes the scene as it was read.
        self.save_and_quit(inspector, saved)
        self.assertNotIn("TsgBrushObject", classes(saved))

    def test_an_accepted_name_makes_the_resource(self):
        saved, inspector, brushes = self.open_brush_designer()
        self.click(brushes, *MAKE_RESOURCE)
        window = self.input_window()
        self.enter(window, "Star")
        self.tool.wait_windows(lambda count: count == 4, what="the input window closing")
        text = self.save_and_quit(inspector, saved)
        self.assertEqual(classes(saved).count("TsgBrushObject"), 1)
        self.assertIn("object Star: TsgBrushObject", text)


if __name__ == "__main__":
    unittest.main()
