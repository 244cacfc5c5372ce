"""Copy, delete and paste in the designer tool keep a bar's links, in a real window under Xvfb
driven through xdotool: a bar bound to another, copied, deleted and pasted through the design
window's menu, follows its partner when the partner's value is typed into the inspector (the two
bars look alike on the screen again, the partner's thumb having moved) and is saved bound to it;
pasted once its partner is gone too, it is said on standard error, in the words the tool says it
in when it opens such a scene."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import designer_windows as dw  # noqa: E402

xh = dw.xh

# Two scroll bars of 240 x 20, the second bound to the first, at (20,20) and (20,80) of a 320 x
# 200 root; pixels on each and on the root beside them.
BARS_SCENE = os.path.join(dw.DATA, "designer_bound_bars.txt")
SOURCE = (140, 30)
BOUND = (140, 90)
ROOT = (290, 170)
# The rows of the design menu for a bar or the root, and of its "Edit" submenu.
DELETE_ROW = 1
EDIT_ROW = 5
COPY_ROW = 0
PASTE_ROW = 1
# The parts of the two bars compared on the screen (window coordinates): their insides, clear of
# the frame the selection draws.
BAR_XS = range(24, 257, 2)
BAR_DYS = range(3, 18, 2)
SOURCE_Y = 20
PASTED_Y = 80


def bar(pixel, top):
    return [pixel(x, top + dy) for dy in BAR_DYS for x in BAR_XS]


@unittest.skipIf(xh.missing(dw.DESIGNER), xh.missing(dw.DESIGNER))
class PasteKeepsLinks(dw.DesignerWindowsCase):
    FBDIR = True

    def copy_delete_paste(self, design, also_deleted=()):
        """Copies Bound, deletes it and whatever also_deleted names, and pastes under the
        root."""
        self.choose(design, *BOUND, [EDIT_ROW, COPY_ROW])
        for name, place in (("Bound", BOUND),) + tuple(also_deleted):
            self.choose(design, *place, [DELETE_ROW])
            self.wait_for(lambda line, name=name: line == "delete " + name)
            self.wait_for(lambda line: line == "modified")
        self.choose(design, *ROOT, [EDIT_ROW, PASTE_ROW])
        self.wait_for(lambda line: line == "modified")

    def test_a_pasted_bar_follows_its_partner(self):
        saved = os.path.join(self.work, "bars.txt")
        design, inspector = self.start("--save", saved, scene=BARS_SCENE)
        self.copy_delete_paste(design)
        # The pasted bar is where the copied one was, at the partner's value.
        alike = lambda pixel: bar(pixel, SOURCE_Y) == bar(pixel, PASTED_Y)  # noqa: E731
        before = self.look(design, "sg_designer_pasted_bar.png", alike)
        self.assertTrue(alike(before), "the pasted bar does not show its partner's value")
        # The partner's value typed into the inspector moves both thumbs.
        self.click(design, *SOURCE)
        self.wait_for(lambda line: line == "select Source")
        self.assertEqual(self.select_row(inspector, "Value"), "inspect Value = 80")
        self.xdotool("key", "ctrl+a")
        self.xdotool("type", "--delay", "50", "10")
        self.xdotool("key", "Return")
        self.wait_for(lambda line: line == "modified")
        self.xdotool("windowfocus", "--sync", design)
        self.click(design, *ROOT)
        self.wait_for(lambda line: line == "select Root")
        moved = lambda pixel: bar(pixel, SOURCE_Y) != bar(before, SOURCE_Y)  # noqa: E731
        after = self.look(design, "sg_designer_pasted_bar_follows.png",
                          lambda pixel: moved(pixel) and alike(pixel))
        self.assertTrue(moved(after), "the partner's thumb did not move")
        self.assertTrue(alike(after), "the pasted bar did not follow its partner")
        self.xdotool("key", "ctrl+s")
        self.wait_for(lambda line: line == "saved " + saved)
        self.xdotool("key", "Escape")
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        with open(saved) as f:
            text = f.read()
        pasted = text[text.rindex("object "):]
        self.assertIn(": TsgScrollBar", pasted.splitlines()[0])
        self.assertIn("BindingSource = Source", pasted)
        self.assertNotIn("Sanitizer", self.tool.said())

    def test_a_pasted_bar_whose_partner_went_is_said(self):
        saved = os.path.join(self.work, "bars.txt")
        design, _ = self.start("--save", saved, scene=BARS_SCENE)
        self.copy_delete_paste(design, also_deleted=(("Source", SOURCE),))
        said = ("sg_designer: ScrollBar1.BindingSource names Source, which the scene does not "
                "hold; the reference is left empty")
        self.tool.wait_line(lambda line: line == said, stream="err")
        self.xdotool("windowfocus", "--sync", design)
        self.xdotool("key", "ctrl+s")
        self.wait_for(lambda line: line == "saved " + saved)
        self.xdotool("key", "Escape")
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        with open(saved) as f:
            text = f.read()
        self.assertIn("object ScrollBar1: TsgScrollBar", text)
        self.assertNotIn("BindingSource", text)
        # Opening a scene of the same reference says it in the same words.
        opened = os.path.join(self.work, "opened.txt")
        with open(opened, "w") as f:
            f.write(text.replace("object ScrollBar1: TsgScrollBar",
                                 "object ScrollBar1: TsgScrollBar\n    BindingSource = Source"))
        self.start("--save", opened, scene=opened)
        self.tool.wait_line(lambda line: line == said, stream="err")
        self.tool.stop()


if __name__ == "__main__":
    unittest.main()
