"""Two scroll bars bound to each other whose ranges overlap, in the view tool's real window under
Xvfb driven by the real pointer through xdotool: SA (0 to 100) and SB (0 to 50), both at 50.
Dragging SA's thumb to the right hands each value to SB, which can hold no more than 50 and hands
that back: SA ends at 50 with SB, and its thumb is drawn where an unbound bar of its range at 50
has it. Nothing is said of them on standard error."""
import os
import sys
import tempfile
import unittest

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import xvfb_harness as xh  # noqa: E402
from scene_tools import scroll_bars_scene  # noqa: E402

SHOTS = xh.BINARY_DIR or tempfile.gettempdir()
SA_Y, SB_Y, HALF_Y = 20, 60, 100
# The columns of a bar between its arrow buttons, where its thumb may stand.
THUMB_XS = range(34, 247)


def scene():
    return scroll_bars_scene(280, 140, [("SA", SA_Y, 100, 50, "SB", None),
                                        ("SB", SB_Y, 50, 50, "SA", None),
                                        ("Half", HALF_Y, 100, 50, None, None)])


@unittest.skipIf(xh.missing(xh.SG_VIEW), xh.missing(xh.SG_VIEW))
class BoundBarsDragged(xh.XvfbTestCase):
    def test_dragging_a_thumb_past_what_the_partner_holds_ends_where_both_agree(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "bound_bars.txt")
            with open(path, "w") as f:
                f.write(scene())
            shot = os.path.join(SHOTS, "sg_view_bound_bars_dragged.png")
            # SA's thumb stands at the middle of its track; it is dragged to about 80 %.
            view, window = self.open_view(path, "--print-events", shot=shot)
            self.play(view, [
                ("mousemove", "--window", "WINDOW", "140", "30", "mousedown", "1"),
                ("mousemove", "--window", "WINDOW", "170", "30"),
                ("mousemove", "--window", "WINDOW", "195", "31"),
                ("mousemove", "--window", "WINDOW", "206", "30"),
                ("mouseup", "1"),
            ], window)
            lines = self.close_view(view, shot)
        text = "\n".join(lines)
        sa = [float(line.split()[2]) for line in lines if line.startswith("root.0 change ")]
        # Each step of the drag asks SA for a value past 50 and is reported once SB has handed
        # its 50 back: SA reports 50 each time, and so does SB.
        self.assertTrue(sa, "the drag asked SA for no value: " + text)
        self.assertEqual(set(sa), {50}, text + "\n" + view.said())
        self.assertFalse([line for line in lines if line.startswith("root.1 change ")
                          and float(line.split()[2]) != 50], text)
        self.assertFalse([line for line in view.err if "SA" in line or "SB" in line], view.said())
        with Image.open(shot) as picture:
            pixel = picture.convert("RGB").load()

        def thumb(top):
            """The columns of the bar's middle row, between its arrows, that are not the colour
            most of the row has: where the thumb is (pressed or not)."""
            row = [pixel[x, top + 10] for x in THUMB_XS]
            track = max(set(row), key=row.count)
            return [x for x, colour in zip(THUMB_XS, row) if colour != track]

        self.assertTrue(thumb(HALF_Y), "no thumb seen on the unbound bar")
        self.assertEqual(thumb(SA_Y), thumb(HALF_Y), "SA's thumb is not drawn at 50")


if __name__ == "__main__":
    unittest.main()
