"""The brush designer of the designer tool in a real window under Xvfb, driven by the real pointer
and keyboard through xdotool: the "Edit..." button of an object's Fill row in the inspector shows
the one shared brush designer window on that object, beside the others and without holding them:
its list names the object's brushes, a channel typed on the solid page recolours the object in the
design window at once, another object can be selected and its brush edited in the same window
(the gradient page gives it a gradient), and the saved scene holds both edits. The screen is read
at each step and kept as PNGs for looking at."""
import os
import unittest

from designer_windows import DESIGNER, DesignerWindowsCase, xh

# Places in the brush designer window (328 wide, its brush list of two rows on top): the tabs
# and the red channel of the solid page.
TAB_GRADIENT = (151, 104)
SOLID_RED = (254, 164)
FILL_ROW = (40, 55)
STROKE_ROW = (40, 78)
# Where the rows are looked at, clear of their names and of the pointer.
FILL_ROW_SEEN = (260, 55)
STROKE_ROW_SEEN = (260, 78)
# In the design window: Rectangle1 at (40,40) 60 x 40, blue; Rectangle2 at (200,140) 80 x 60.
RECT1 = (70, 60)
RECT2 = (240, 170)
RECT2_TOP = (240, 146)
RECT2_BOTTOM = (240, 194)
RECT1_CORNER = (40, 40)
RECT2_CORNER = (200, 140)
HANDLE = (255, 255, 255)
BLUE = (59, 111, 182)
TYPED = (255, 111, 182)


def marked(pixel):
    """Whether a row of the brush list is marked as the one edited."""
    red, _, blue = pixel
    return blue - red > 60


def marks(pixel):
    """Which of the brush list's rows, the fill's and the stroke's, are marked."""
    return marked(pixel(*FILL_ROW_SEEN)), marked(pixel(*STROKE_ROW_SEEN))


@unittest.skipIf(xh.missing(DESIGNER), xh.missing(DESIGNER))
class BrushDesignerUnderXvfb(DesignerWindowsCase):
    FBDIR = True

    def select(self, design, point, name, corner):
        """Selects the object at point in the design window, and waits until the screen shows
        its handles, so that each step of the test starts from what the screen shows."""
        self.click(design, *point)
        self.wait_for(lambda line: line == "select " + name)
        self.look(design, "sg_designer_brush_select_%s.png" % name,
                  lambda p: p(*corner) == HANDLE)

    def open_designer(self, inspector):
        window = self.open_editor(inspector, "Fill", "Brush Designer")
        # Out of the way of the design window, which it would cover.
        self.xdotool("windowmove", "--sync", window, "0", "0")
        self.tool.wait_idle()
        return window

    def test_the_shared_designer_edits_the_objects_brushes_in_place(self):
        saved = os.path.join(self.work, "saved.txt")
        design, inspector = self.start("--save", saved)
        self.select(design, RECT1, "Rectangle1", RECT1_CORNER)
        window = self.open_designer(inspector)
        self.assertEqual(len(self.tool.windows()), 4)
        pixel = self.look(design, "sg_designer_brush_opened.png", lambda p: p(*RECT1) == BLUE)
        self.assertEqual(pixel(*RECT1), (59, 111, 182))

        # Typed and entered: the object shows the new colour with the window still open.
        self.click(window, *SOLID_RED)
        self.xdotool("key", "ctrl+a")
        self.xdotool("type", "--delay", "50", "255")
        self.xdotool("key", "Return")
        self.wait_for(lambda line: line == "modified")
        pixel = self.look(design, "sg_designer_brush_typed.png", lambda p: p(*RECT1) == TYPED)
        self.assertEqual(pixel(*RECT1), (255, 111, 182))
        self.assertEqual(len(self.tool.windows()), 4)

        # The list names the object's brushes and marks the one edited; choosing the stroke's
        # row moves the mark there.
        rows = self.look(window, "sg_designer_brush_list.png", lambda p: marks(p) == (True, False))
        self.assertEqual((marked(rows(*FILL_ROW_SEEN)), marked(rows(*STROKE_ROW_SEEN))),
                         (True, False))
        self.click(window, *STROKE_ROW)
        rows = self.look(window, "sg_designer_brush_stroke.png",
                         lambda p: marks(p) == (False, True))
        self.assertEqual((marked(rows(*FILL_ROW_SEEN)), marked(rows(*STROKE_ROW_SEEN))),
                         (False, True))

        # The design window answers while the brush designer is open; the second object's Fill
        # goes to the same window.
        self.xdotool("windowfocus", "--sync", design)
        self.select(design, RECT2, "Rectangle2", RECT2_CORNER)
        self.xdotool("windowfocus", "--sync", inspector)
        self.assertEqual(self.open_designer(inspector), window)
        self.assertEqual(len(self.tool.windows()), 4)
        pixel = self.look(design, "sg_designer_brush_second.png",
                          lambda p: p(*RECT2_TOP) == p(*RECT2_BOTTOM))
        self.assertEqual(pixel(*RECT2_TOP), pixel(*RECT2_BOTTOM))
        # The new gradient runs from black at the top to white at the bottom.
        self.click(window, *TAB_GRADIENT)
        self.wait_for(lambda line: line == "modified")
        pixel = self.look(design, "sg_designer_brush_gradient.png",
                          lambda p: p(*RECT2_TOP) != p(*RECT2_BOTTOM) and p(*RECT1) == TYPED)
        self.assertNotEqual(pixel(*RECT2_TOP), pixel(*RECT2_BOTTOM))
        self.assertEqual(pixel(*RECT1), (255, 111, 182))

        text = self.save_and_quit(inspector, saved)
        first = text[text.index("object Rectangle1"):]
        self.assertIn("Fill.Color = '#FFFF6FB6'", first[:first.index("\n  end")])
        second = text[text.index("object Rectangle2"):]
        second = second[:second.index("\n  end")]
        self.assertIn("Fill.Style = sgBrushGradient", second)
        self.assertIn("Fill.Gradient.Points = <", second)


if __name__ == "__main__":
    unittest.main()
