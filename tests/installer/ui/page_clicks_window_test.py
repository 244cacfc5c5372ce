"""Every click on a page that has just appeared acts: the real wizard under Xvfb, walked by the real
pointer between the welcome page and the target page (Next, Back, Next, ...) with clicks at
varied delays, then installed with Install and ended with Finish on the demo machine.

- after each page is on the screen (checked against its reference picture), the click comes
  0 to 2 s later, and the page it leads to must then be on the screen;
- while a page is still being entered (counted from the wizard's trace line for the state, before
  its page is whole on the screen), the click comes 0 to 0.3 s later and must act all the same:
  the wizard reaches the state it leads to, and the walk ends on the page it should.

A lost click shows as a wizard that does not reach the next state; the failure names the click
and its delay. Screenshots are kept under DBI_SCREENSHOT_DIR (default: the build tree's
e2e-screenshots folder), in page-clicks-*."""
import os
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import page_pictures as pages  # noqa: E402
import wizard_walk as walk  # noqa: E402

SOURCE, BUILD = walk.TESTED_SOURCE, walk.TESTED_BUILD
PROGRAM, SHOTS = walk.TESTED_PROGRAM, walk.TESTED_SHOTS
TIMEOUT = 60  # seconds for a click to act or a page to show: generous, for a loaded machine

# Seconds between a page appearing and the click on it; each delay is used for Next and Back.
AFTER_SHOWN = (0.0, 0.2, 0.5, 1.0, 2.0, 0.1, 0.7, 1.5)
WHILE_ENTERED = (0.0, 0.01, 0.02, 0.04, 0.06, 0.1, 0.15, 0.2, 0.3, 0.0, 0.03, 0.08)
# Where each button leads.
LEADS = {"next": walk.CHOOSE_PATH, "back": walk.WELCOME}


@unittest.skipIf(walk.xh.missing(PROGRAM) or walk.missing_tools(),
                 walk.xh.missing(PROGRAM) or walk.missing_tools())
class PageClicks(walk.xh.SharedDisplay, unittest.TestCase):
    SCREEN = walk.SCREEN

    def start(self, name):
        self.wizard = walk.open_wizard(self, os.path.join(SHOTS, f"page-clicks-{name}"), TIMEOUT)
        return self.wizard

    def click_acts(self, button, what):
        """Clicks the button; fails naming the click when the wizard does not go where it
        leads."""
        wizard = self.wizard
        states = len(wizard.states)
        wizard.press(button)
        try:
            wizard.wait_for(lambda: len(wizard.states) > states, TIMEOUT, what)
        except walk.WalkError:
            wizard.screenshot("lost-" + button)
            raise
        self.assertEqual(wizard.state, LEADS[button], what)

    def shows(self, state, what):
        """Waits until the window shows the state's page; fails naming what led there."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            picture = self.wizard.grab()
            differs = pages.compare_with_reference(picture, walk.PAGE_REFERENCES[state],
                                                   walk.PAGE_MASKS[state])
            if differs is None or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        if differs:
            self.wizard.screenshot("not-shown")
        self.assertIsNone(differs, what)

    def finish(self):
        """Install from the target page, then Finish: the walk ends well."""
        wizard = self.wizard
        wizard.press("next")
        wizard.wait_state(walk.FINAL, TIMEOUT)
        self.assertEqual(wizard.press_until_exit("next", TIMEOUT), 0, wizard.output())

    def test_every_click_on_a_page_shown_acts(self):
        self.start("shown")
        self.shows(walk.WELCOME, "the wizard opens on the welcome page")
        for number, delay in enumerate(AFTER_SHOWN):
            for button in ("next", "back"):
                what = f"click {number + 1} on {button}, {delay} s after its page showed"
                time.sleep(delay)
                self.click_acts(button, what)
                self.shows(LEADS[button], what)
        self.click_acts("next", "the last Next")
        self.shows(walk.CHOOSE_PATH, "the last Next")
        self.finish()

    def test_every_click_on_a_page_being_entered_acts(self):
        wizard = self.start("entered")
        entered = time.monotonic()
        for number, delay in enumerate(WHILE_ENTERED):
            for button in ("next", "back"):
                what = f"click {number + 1} on {button}, {delay} s after the wizard entered its page"
                time.sleep(max(0.0, entered + delay - time.monotonic()))
                self.click_acts(button, what)
                entered = time.monotonic()
        self.shows(walk.WELCOME, "the walk ends on the welcome page")
        wizard.press("next")
        wizard.wait_state(walk.CHOOSE_PATH, TIMEOUT)
        self.shows(walk.CHOOSE_PATH, "the last Next")
        self.finish()


if __name__ == "__main__":
    unittest.main()
