"""Scroll bars bound to each other whose ranges overlap, in the view tool's real window under Xvfb
driven by the real pointer through xdotool: SA (0 to 100) and SB (0 to 50), both at 50, bound to
each other, or with SC (0 to 100, at 50) round a ring of three, SB bound to SA, SC to SB and SA to
SC. Dragging SA's thumb to the right hands each value to SB, which can hold no more than 50 and
hands that on, back to SA or round through SC, which holds 50 already: SA ends at 50 with the
others, and its thumb is drawn where an unbound bar of its range at 50 has it. Nothing is said of
them on standard error."""
import os
import re
import sys
import tempfile
import unittest

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import xvfb_harness as xh  # noqa: E402
from scene_tools import scroll_bars_scene  # noqa: E402

SHOTS = xh.BINARY_DIR or tempfile.gettempdir()
SA_Y, SB_Y, SC_Y = 20, 60, 100
# The columns of a bar between its arrow buttons, where its thumb may stand.
THUMB_XS = range(34, 247)


def pair_scene():
    return scroll_bars_scene(280, 180, [("SA", SA_Y, 100, 50, "SB", None),
                                        ("SB", SB_Y, 50, 50, "SA", None),
                                        ("Half", SC_Y, 100, 50, None, None)]), SC_Y


def ring_scene():
    return scroll_bars_scene(280, 180, [("SA", SA_Y, 100, 50, "SC", None),
                                        ("SB", SB_Y, 50, 50, "SA", None),
                                        ("SC", SC_Y, 100, 50, "SB", None),
                                        ("Half", 140, 100, 50, None, None)]), 140


@unittest.skipIf(xh.missing(xh.SG_VIEW), xh.missing(xh.SG_VIEW))
class BoundBarsDragged(xh.XvfbTestCase):
    def drag_first_thumb(self, made, shot_name, partners):
        """Drags SA's thumb from the middle of its track to about 80 % and checks that SA and
        each of `partners` (the indexes of their objects) report 50 only, nothing is said of
        them, and SA's thumb is drawn where the unbound bar's is."""
        text, half_y = made
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "bound_bars.txt")
            with open(path, "w") as f:
                f.write(text)
            shot = os.path.join(SHOTS, shot_name)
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
        # Each step of the drag asks SA for a value past 50 and is reported once the value has
        # come back to it: SA reports 50 each time, and so do its partners.
        self.assertTrue(sa, "the drag asked SA for no value: " + text)
        self.assertEqual(set(sa), {50}, text + "\n" + view.said())
        for partner in partners:
            self.assertFalse([line for line in lines
                              if line.startswith("root.%d change " % partner)
                              and float(line.split()[2]) != 50], text)
        self.assertFalse([line for line in view.err if re.search(r"\bS[ABC]\b", line)],
                         view.said())
        with Image.open(shot) as picture:
            pixel = picture.convert("RGB").load()

        def thumb(top):
            """The columns of the bar's middle row, between its arrows, that are not the colour
            most of the row has: where the thumb is (pressed or not)."""
            row = [pixel[x, top + 10] for x in THUMB_XS]
            track = max(set(row), key=row.count)
            return [x for x, colour in zip(THUMB_XS, row) if colour != track]

        self.assertTrue(thumb(half_y), "no thumb seen on the unbound bar")
        self.assertEqual(thumb(SA_Y), thumb(half_y), "SA's thumb is not drawn at 50")
        return lines

    def test_dragging_a_thumb_past_what_the_partner_holds_ends_where_both_agree(self):
        self.drag_first_thumb(pair_scene(), "sg_view_bound_bars_dragged.png", [1])

    def test_dragging_a_thumb_round_a_ring_of_three_ends_where_all_agree(self):
        self.drag_first_thumb(ring_scene(), "sg_view_bound_ring_dragged.png", [1, 2])


if __name__ == "__main__":
    unittest.main()
