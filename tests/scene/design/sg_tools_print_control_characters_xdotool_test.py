"""What the view and designer tools print on standard output of a scene shows its control
characters escaped, in real windows under Xvfb driven through xdotool. A text box holds a text
that would clear a terminal's screen, set its title and change its colour (ESC [ 2 J, BEL,
ESC ] 0 ; title, the one-character CSI U+009B): sg_view --print-events reports the box's change
once a letter is typed after that text, and sg_designer's inspector reports the text when its row
is selected. Neither prints a character below 0x20, DEL or U+0080 to U+009F; both show them as
\\x1B and \\u009B. Both double a backslash the text holds: the text ends in "\\x1B" as four
characters, and that reads "\\\\x1B", as does the same typed in sg_view, unlike the escaped ESC
before it."""
import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import xvfb_harness as xh  # noqa: E402
from designer_windows import DESIGNER, DesignerWindowsCase  # noqa: E402

# In the scene's text: #27 is ESC, #7 BEL, #155 U+009B.
HOSTILE = "#27'[2J'#7#27']0;title'#7#155'31m \\x1B'"
SHOWN = r"\x1B[2J\x07\x1B]0;title\x07\u009B31m \\x1B"
RAW = re.compile("[\x00-\x1f\x7f-\x9f]")
SCENE = """object Root: TsgRectangle
  Width = 240.0
  Height = 80.0
  Fill.Color = '#FFF0F0F0'
  Stroke.Style = sgBrushNone
  object Box: TsgTextBox
    Position.Point = '(20,20)'
    Width = 200.0
    Height = 24.0
    Text = %s
  end
end
""" % HOSTILE


def raw_lines(lines):
    """The lines that hold a control character as it stands."""
    return [line for line in lines if RAW.search(line)]


class WithScene:
    def write_scene(self):
        folder = tempfile.mkdtemp(prefix="sg_tools_print_control")
        self.addCleanup(shutil.rmtree, folder, True)
        path = os.path.join(folder, "scene.txt")
        with open(path, "w") as f:
            f.write(SCENE)
        return folder, path


@unittest.skipIf(xh.missing(xh.SG_VIEW), xh.missing(xh.SG_VIEW))
class ViewPrintsEscaped(WithScene, xh.XvfbTestCase):
    def test_a_change_of_a_text_holding_control_characters(self):
        folder, path = self.write_scene()
        lines = self.run_view(path, os.path.join(folder, "shot.png"), [
            ("mousemove", "--window", "WINDOW", "120", "32", "click", "1"),
            ("key", "End"),
            ("key", "x"),
            lambda: self.view.wait_line(lambda line: line.startswith("root.0 change ")),
        ])
        self.assertEqual(raw_lines(lines), [], "sg_view printed control characters raw")
        self.assertIn("root.0 change " + SHOWN + "x", lines)

    def test_a_typed_backslash_is_doubled(self):
        # Typed after the text's escaped ESC, "\x1B" as four characters must read otherwise
        # than the ESC before it.
        folder, path = self.write_scene()
        lines = self.run_view(path, os.path.join(folder, "shot.png"), [
            ("mousemove", "--window", "WINDOW", "120", "32", "click", "1"),
            ("key", "End"),
            ("type", "--delay", "50", "\\x1B"),
            lambda: self.view.wait_line(lambda line: line.endswith("x1B") and
                                        line.startswith("root.0 change ")),
        ])
        self.assertEqual(raw_lines(lines), [], "sg_view printed control characters raw")
        self.assertIn("root.0 change " + SHOWN + r"\\x1B", lines)


@unittest.skipIf(xh.missing(DESIGNER), xh.missing(DESIGNER))
class DesignerPrintsEscaped(WithScene, DesignerWindowsCase):
    def test_the_inspected_text_of_a_box_holding_control_characters(self):
        _, path = self.write_scene()
        design, inspector = self.start(scene=path)
        self.click(design, 120, 32)
        self.wait_for(lambda line: line == "select Box")
        row = self.select_row(inspector, "Text")
        self.assertEqual(raw_lines(self.tool.out), [], "sg_designer printed control characters raw")
        self.assertEqual(row, "inspect Text = " + SHOWN)


if __name__ == "__main__":
    unittest.main()
