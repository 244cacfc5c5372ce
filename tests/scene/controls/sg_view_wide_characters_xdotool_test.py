"""Characters beyond the Basic Multilingual Plane typed and pasted in a real window under Xvfb
through xdotool: the keyboard brings such a character as two halves, and the text box and the
memo (limited to five characters) must take it, count it, cut around it and report it whole. The
view tool prints every tracked change; a half would print as a replacement mark. The screenshot
is kept for looking at, and the memo's line must show the wide letter's ink.

No key of the display's own map carries the wide letter: the test puts it on a spare key before
the view tool starts and presses that key, so what arrives does not hang on how fast the tool
reads its keys (see x11_keys)."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import x11_keys  # noqa: E402
import xvfb_harness as xh  # noqa: E402
from xwd_screen import read_png  # noqa: E402

SCENE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "wide_characters_scene.txt")
SHOTS = xh.BINARY_DIR or tempfile.gettempdir()
WIDE = "\U0001D400"  # a bold capital A, drawn by the fonts the tests rely on
HALF = "\ufffd"


def ink_spans(rows, top, bottom, left, right):
    """The runs of columns holding a dark pixel between the rows top and bottom."""
    spans = []
    for x in range(left, right):
        if any(sum(rows[y][x]) < 300 for y in range(top, bottom)):
            if spans and spans[-1][1] == x - 1:
                spans[-1][1] = x
            else:
                spans.append([x, x])
    return spans


@unittest.skipIf(xh.missing(xh.SG_VIEW), xh.missing(xh.SG_VIEW))
class WideCharactersInARealWindow(xh.XvfbTestCase):
    def test_typed_and_pasted_wide_characters_stay_whole(self):
        shot = os.path.join(SHOTS, "sg_view_wide_characters.png")

        def typed(prefix):
            # Each key after typing waits for the typed text to be taken: being idle is no sign
            # of it on a busy machine, and a key sent early overtakes the typed character.
            return lambda: self.view.wait_line(lambda line: line.startswith(prefix))

        # The tool reads the keyboard map as it starts.
        x, wide = x11_keys.put_on_keys(self.display.name, "x" + WIDE)
        lines = self.run_view(SCENE, shot, [
            ("mousemove", "--window", "WINDOW", "60", "32", "click", "1"),
            ("key", "--delay", "40", x, wide),
            typed("root.0 change x" + WIDE),
            ("key", "ctrl+a"),
            ("key", "ctrl+c"),
            ("mousemove", "--window", "WINDOW", "60", "80", "click", "1"),
            ("key", "ctrl+End"),
            ("keyup", "ctrl"),
            ("key", wide),
            typed("root.1 change lines 1 length 5"),
            ("key", "ctrl+v"),
        ])
        out = "\n".join(lines)
        self.assertNotIn(HALF, out, "a change reported half a character")
        box = [line for line in lines if line.startswith("root.0 change")]
        self.assertEqual(box, ["root.0 change x", "root.0 change x" + WIDE], out)
        memo = [line for line in lines if line.startswith("root.1 change")]
        # Typed whole: four characters in five units; the paste then has room for its "x" only.
        self.assertEqual(memo, ["root.1 change lines 1 length 5 last 'abc%s'" % WIDE,
                                "root.1 change lines 1 length 6 last 'abc%sx'" % WIDE], out)
        # The box shows "x" and the wide letter; the memo's line shows the wide letter (the widest
        # glyph, about 8 pixels) with the "x" after it (the caret may be blinking off).
        _, _, rows = read_png(shot)
        box_ink = ink_spans(rows, 24, 42, 22, 218)
        self.assertEqual(len(box_ink), 2, box_ink)
        self.assertGreaterEqual(box_ink[1][1] - box_ink[1][0], 6, box_ink)
        memo_ink = ink_spans(rows, 72, 88, 22, 218)
        widths = [right - left for left, right in memo_ink]
        widest = widths.index(max(widths))
        self.assertGreaterEqual(widths[widest], 6, memo_ink)
        self.assertGreater(len(memo_ink), widest + 1, "the x after the wide letter: %r" % memo_ink)


if __name__ == "__main__":
    unittest.main()
