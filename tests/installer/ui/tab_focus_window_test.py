"""Every Tab stop of the wizard is seen focused on the screen: the real program under Xvfb on a
demo machine of its own, pressed with xdotool round the Tab cycle of each page and message.

The cycle of a window is found by pressing Tab until the screen shows again what it showed after
the first Tab; every picture of the cycle is then compared with every other picture taken on
the way (and with the one before the first Tab): a stop shows its focus when at least
MARK_PIXELS pixels are bluer in its own picture than in every other (the focus mark of each
control is a bluish glow around it). A stop that shows nothing (the focus on an object that
draws no mark, or on a part of a control) lights no pixel of its own and fails, named by its
place in the cycle. Each Tab is followed by the program's repaint (its trace line), then by a
picture that holds still, so a loaded machine only makes the test slower.

Walked: the welcome page, the target page with the detected program chosen and with a folder
chosen by hand, the refusal of a missing folder (one button), the leave question (two buttons)
and the final page. The licence page is entered by no button; the installation page of the
carried sample catalogue is gone before a key reaches it. Screenshots are kept under
DBI_SCREENSHOT_DIR (default: the build tree's e2e-screenshots folder), in tab-focus-*."""
import os
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import wizard_walk as walk  # noqa: E402

PROGRAM, SHOTS = walk.TESTED_PROGRAM, walk.TESTED_SHOTS
TIMEOUT = 90  # seconds for the screen to show a step: generous, for a loaded machine
# A Tab with one stop (or none) repaints nothing: the seconds a repaint is waited for then.
NO_REPAINT_SECONDS = 8
# Pixels that count as differing between two pictures: any channel off by more than this.
PIXEL_TOLERANCE = 8
# Two pictures show the same when no more pixels than this differ (a text box's caret).
SAME_PIXELS = 80
# A focus mark: at least this many pixels whose blue stands above their red by at least BLUER
# more than in every other picture (a focused button's glow lights some hundreds).
MARK_PIXELS = 60
BLUER = 12
# A window with one stop, focused from the start, has no picture without its focus: there the
# stop's glow is measured around the button (walk.focus_glow).
# More presses than any window has stops: the cycle must have come round by then.
MOST_STOPS = 14
# The radio button of the manual choice on the target page (wizard client coordinates), under
# the detected programs' radio button (20 high) and their tree (22 a program).
MANUAL_RADIO = (100, 95 + 20 + 22 + 10)


def differing(a, b):
    """How many pixels of two pictures of one size differ by more than PIXEL_TOLERANCE."""
    from PIL import ImageChops
    if a.size != b.size:
        return a.size[0] * a.size[1]
    difference = ImageChops.difference(a, b)
    red, green, blue = difference.split()
    most = ImageChops.lighter(ImageChops.lighter(red, green), blue)
    return most.point(lambda v: 255 if v > PIXEL_TOLERANCE else 0).histogram()[255]


def blueness(picture):
    """Per pixel, how far its blue stands above its red (0 where it does not)."""
    from PIL import ImageChops
    red, _, blue = picture.split()
    return ImageChops.subtract(blue, red)


def own_mark(picture, others):
    """How many pixels are bluer by BLUER in the picture than in each of the others."""
    from PIL import ImageChops
    mine = blueness(picture)
    mask = None
    for other in others:
        above = ImageChops.subtract(mine, blueness(other))
        bit = above.point(lambda v: 255 if v >= BLUER else 0)
        mask = bit if mask is None else ImageChops.darker(mask, bit)
    return mask.histogram()[255] if mask is not None else 0


@unittest.skipIf(walk.xh.missing(PROGRAM) or walk.missing_tools(),
                 walk.xh.missing(PROGRAM) or walk.missing_tools())
class TabFocus(walk.xh.SharedDisplay, unittest.TestCase):
    SCREEN = walk.SCREEN

    def start(self, name):
        self.wizard = walk.open_wizard(self, os.path.join(SHOTS, f"tab-focus-{name}"), TIMEOUT)
        return self.wizard

    def paints(self, kind):
        """How many repaints of the window the program has written."""
        size = walk.WIZARD_SIZE if kind == "wizard" else None
        with self.wizard._lock:
            return sum(1 for _, width, height, _ in self.wizard.paints
                       if (width, height) == size or
                       (size is None and width == walk.MESSAGE_SIZE[0]))

    def still_picture(self, kind, name):
        """The window once two pictures taken a moment apart show the same."""
        wizard = self.wizard
        wizard.settle()
        last = wizard.grab(kind)
        deadline = time.monotonic() + TIMEOUT
        while True:
            time.sleep(0.2)
            picture = wizard.grab(kind)
            if differing(picture, last) <= SAME_PIXELS:
                return wizard.save(picture, name)
            if time.monotonic() > deadline:
                wizard.save(picture, "restless-" + name)
                self.fail(f"the {kind} window does not hold still ({name})")
            last = picture

    def tab(self, kind, name):
        """Presses Tab; answers the window once it has repainted and holds still."""
        wizard = self.wizard
        before = self.paints(kind)
        wizard.key("Tab")
        deadline = time.monotonic() + NO_REPAINT_SECONDS
        while self.paints(kind) == before and time.monotonic() < deadline:
            time.sleep(0.05)
        return self.still_picture(kind, name)

    def focus_window(self, kind):
        """Gives the window the X focus and waits until it holds it."""
        window = self.wizard.windows.get(kind) or self.wizard.wait_window(kind, TIMEOUT)
        self.wizard.xdotool("windowfocus", "--sync", window, check=False)
        deadline = time.monotonic() + TIMEOUT
        while self.wizard.xdotool("getwindowfocus", check=False).strip() != window:
            if time.monotonic() > deadline:
                self.fail(f"the {kind} window does not take the X focus")
            self.wizard.xdotool("windowfocus", "--sync", window, check=False)
            time.sleep(0.1)

    def every_stop_shows_its_focus(self, kind, what, stops=None, lone=None):
        """Presses Tab round the window's cycle; every stop must show a mark of its own. With
        `stops`, the cycle must have that many. `lone` names the message window's button that
        is its one stop, to be seen glowing when no picture without its focus is taken."""
        self.focus_window(kind)
        first = self.still_picture(kind, f"{what}-before-tab")
        cycle = [self.tab(kind, f"{what}-tab-1")]
        while True:
            picture = self.tab(kind, f"{what}-tab-{len(cycle) + 1}")
            if differing(picture, cycle[0]) <= SAME_PIXELS:
                break
            cycle.append(picture)
            self.assertLess(len(cycle), MOST_STOPS, f"{what}: Tab never comes round")
        if stops is not None:
            self.assertEqual(len(cycle), stops, f"{what}: the stops of the Tab cycle")
        pictures = cycle + ([first] if all(differing(first, p) > SAME_PIXELS
                                           for p in cycle) else [])
        if len(pictures) == 1:
            self.assertIsNotNone(lone, f"{what}: one stop, focused from the start")
            lit = walk.focus_glow(cycle[0], walk.button_box(cycle[0], lone))
            self.assertGreaterEqual(lit, walk.FOCUS_GLOWING,
                                    f"{what}: {lone}, the one stop, glows")
            return cycle
        marks = []
        for number, picture in enumerate(cycle, 1):
            others = [p for p in pictures if p is not picture]
            marks.append(own_mark(picture, others))
        blank = [number for number, mark in enumerate(marks, 1) if mark < MARK_PIXELS]
        self.assertEqual(blank, [], f"{what}: the stops after these Tabs show no focus of "
                         f"their own (pixels of each stop's own mark: {marks})")
        return cycle

    def test_every_stop_of_the_welcome_and_target_pages_shows_its_focus(self):
        wizard = self.start("pages")
        # Next and Cancel.
        self.every_stop_shows_its_focus("wizard", "welcome", stops=2)
        wizard.press_until("next", walk.CHOOSE_PATH, TIMEOUT)
        # The programs' radio button and tree, the manual choice's radio button, Install, Back
        # and Cancel.
        self.every_stop_shows_its_focus("wizard", "target-detected", stops=6)
        wizard.click("wizard", *MANUAL_RADIO)
        # The tree is off, the path box and Browse are on.
        self.every_stop_shows_its_focus("wizard", "target-manual", stops=7)

    def test_every_stop_of_the_messages_and_the_final_page_shows_its_focus(self):
        wizard = self.start("messages")
        wizard.press_until("next", walk.CHOOSE_PATH, TIMEOUT)
        wizard.press("cancel")
        wizard.wait_window("message", TIMEOUT)
        # Yes and No; the glow measured around a button tells the focused one from the other.
        cycle = self.every_stop_shows_its_focus("message", "leave-question", stops=2)
        glowing = [sorted(button for button in ("yes", "no")
                          if walk.focus_glow(picture, walk.button_box(picture, button)) >=
                          walk.FOCUS_GLOWING)
                   for picture in cycle]
        self.assertIn(glowing, ([["yes"], ["no"]], [["no"], ["yes"]]))
        wizard.press("no")
        wizard.wait_no_window("message", TIMEOUT)
        # A folder that is not there: the refusal has OK alone.
        wizard.click("wizard", *MANUAL_RADIO)
        wizard.settle()
        wizard.click("wizard", 250, 173)
        wizard.key("ctrl+a", "BackSpace")
        wizard.type_text("/nowhere/at/all")
        wizard.press("next")
        wizard.wait_window("message", TIMEOUT)
        self.every_stop_shows_its_focus("message", "refusal", stops=1, lone="ok")
        wizard.press("ok")
        wizard.wait_no_window("message", TIMEOUT)
        self.assertEqual(wizard.state, walk.CHOOSE_PATH)
        # The detected program again, installed: the final page.
        wizard.click("wizard", 100, 95 + 10)
        wizard.press("next")
        # Databases already in the program are named in a question first.
        wizard.wait_for(lambda: wizard.state == walk.FINAL or
                        wizard.find_window(walk.MESSAGE_SIZE) is not None, TIMEOUT,
                        "the installation or the overwrite question")
        if wizard.state != walk.FINAL:
            wizard.windows.pop("message", None)
            wizard.press("yes")
        wizard.wait_state(walk.FINAL, TIMEOUT)
        # Finish alone (the maker's address is a link for the pointer); nothing is focused
        # as the page opens.
        self.every_stop_shows_its_focus("wizard", "final", stops=1)
        self.assertEqual(wizard.press_until_exit("next", TIMEOUT), 0, wizard.output())


if __name__ == "__main__":
    unittest.main()
