"""The welcome page's database names keep one gap between them, read from the pixels of the real
wizard's window under Xvfb: a name whose text wraps onto a second row is followed by the same
gap as a name of one row ("The Probne Dodatki interior design elements database" in English,
"Die Datenbank der Inneneinrichtung Probne Dodatki" in German, on the end-to-end test's demo
machine).

The rows of text are found as the bands of screen rows that hold dark pixels; each band's top is
where a row of text starts. The screenshots are kept under DBI_SCREENSHOT_DIR (default: the build
tree's e2e-screenshots folder), in welcome-gaps-<language>."""
import os
import shutil
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import wizard_walk as walk  # noqa: E402

SOURCE, BUILD = walk.TESTED_SOURCE, walk.TESTED_BUILD
PROGRAM, SHOTS = walk.TESTED_PROGRAM, walk.TESTED_SHOTS
TIMEOUT = 180  # seconds for any one step: generous, for a loaded machine

# Where the welcome page's texts stand (wizard client coordinates): below the title bar, above
# the link to the maker's page.
TEXT_AREA = (20, 60, 640, 430)
INK = 100  # a pixel with every channel below this belongs to a glyph
# How far two starts may differ and still be one gap (a row's top is its tallest glyph's).
SLACK = 2
# By language: the rows of the head line, then the rows of each name as the demo machine's
# catalogue shows them (the second name wraps).
LAYOUTS = {1033: (1, (1, 2, 1)), 1031: (2, (1, 2, 1))}


def row_starts(picture, area=TEXT_AREA):
    """The first screen row of each band of rows that hold ink, top to bottom."""
    left, top, right, bottom = area
    pixels = picture.load()
    starts, inked_before = [], False
    for y in range(top, bottom):
        inked = any(max(pixels[x, y][:3]) < INK for x in range(left, right))
        if inked and not inked_before:
            starts.append(y)
        inked_before = inked
    return starts


def name_gaps(starts, head_rows, name_rows):
    """From the rows' starts: the distances from each name's last row to the next name's
    first, and the distances between the rows inside a name."""
    names, at = [], head_rows
    for rows in name_rows:
        names.append(starts[at:at + rows])
        at += rows
    between = [later[0] - earlier[-1] for earlier, later in zip(names, names[1:])]
    inside = [b - a for rows in names for a, b in zip(rows, rows[1:])]
    return between, inside


@unittest.skipIf(walk.xh.missing(PROGRAM) or walk.missing_tools(),
                 walk.xh.missing(PROGRAM) or walk.missing_tools())
class WelcomeGaps(walk.xh.SharedDisplay, unittest.TestCase):
    SCREEN = walk.SCREEN

    def welcome_page(self, language_id):
        """The welcome page in the language as the screen shows it, the pointer away."""
        env = walk.own_machine(self, self.display.env, language_id)
        shots = os.path.join(SHOTS, f"welcome-gaps-{language_id}")
        shutil.rmtree(shots, ignore_errors=True)
        wizard = walk.Wizard(PROGRAM, env, shots)
        self.addCleanup(wizard.stop)
        wizard.start()
        wizard.wait_window("wizard", TIMEOUT)
        wizard.wait_state(walk.WELCOME, TIMEOUT)
        wizard.xdotool("mousemove", "0", "0")
        head_rows, name_rows = LAYOUTS[language_id]
        wanted = head_rows + sum(name_rows)
        # The page is there once its rows stay the same between two looks.
        last = None
        for _ in range(int(TIMEOUT / 0.2)):
            wizard.settle()
            picture = wizard.grab()
            starts = row_starts(picture)
            if len(starts) == wanted and starts == last:
                break
            last = starts
        wizard.screenshot("welcome")
        return picture, starts

    def test_a_wrapped_name_keeps_the_gap_of_the_others(self):
        for language_id, (head_rows, name_rows) in LAYOUTS.items():
            with self.subTest(language=language_id):
                _, starts = self.welcome_page(language_id)
                self.assertEqual(len(starts), head_rows + sum(name_rows),
                                 f"rows of text start at {starts}")
                between, inside = name_gaps(starts, head_rows, name_rows)
                # A gap, not rows stacked on rows: a name starts further below the last one
                # than a name's rows are apart.
                for gap in between:
                    self.assertGreater(gap, max(inside) + 2 * SLACK,
                                       f"rows start at {starts}: names {between} apart, "
                                       f"rows of a name {inside}")
                self.assertLessEqual(max(between) - min(between), SLACK,
                                     f"rows start at {starts}: names {between} apart")


if __name__ == "__main__":
    unittest.main()
