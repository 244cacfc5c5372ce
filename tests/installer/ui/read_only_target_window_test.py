"""Every click on Install acts when the program's folder cannot be written: the real wizard under
Xvfb, walked by the real pointer, on a demo machine whose detected program lies on a read-only
file system (the folder is mounted read-only in a mount namespace of the wizard's own, so that
it cannot be written even by root and nothing outside the wizard sees the mount; where no
mount namespace can be made, the tests are skipped saying so).

- the target page is shown (checked against its reference picture) or still being entered
  (counted from the wizard's trace line for the state), and the one click on Install comes
  0 to 2 s later: the installation page must then be on the screen with the notice over it
  that says the folder cannot be written, read back by OCR; the one click on OK, again after
  a delay, must end the wizard with code 3;
- with the catalogue already in the folder, the one click on Install asks whether to overwrite
  it; No shows the target page again, and the next click on Install, 0 to 2 s after the page
  is whole again, must ask again, round after round; Yes then gets the notice.

A lost click shows as a wizard that does not get where the click leads; the failure names the
click and its delay. Screenshots are kept under DBI_SCREENSHOT_DIR (default: the build tree's
e2e-screenshots folder), in read-only-target-*."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import page_pictures as pages  # noqa: E402
import wizard_walk as walk  # noqa: E402

PROGRAM, SHOTS = walk.TESTED_PROGRAM, walk.TESTED_SHOTS
TIMEOUT = 60  # seconds for a click to act or a page to show: generous, for a loaded machine

# What differs from the reference pictures here: the bottom bar's buttons (one is under the
# pointer); on the target page the detected program's row and the path box (both show the
# scratch folder); on the installation page the slide show, under the notice, and the main bar.
BUTTON_BAR = (0, 466, 660, 516)
TARGET_MASKS = (BUTTON_BAR, (36, 112, 624, 144), (36, 152, 462, 195))
SLIDE_AREA = (23, 63, 637, 378)
INSTALLATION_MASKS = (SLIDE_AREA, walk.MAIN_BAR)
# The message window's text, and where the notice (222 high) has its warning picture, drawn in
# the installer's orange.
NOTICE_TEXT = (90, 30, 390, 172)
WARNING_PICTURE = (30, 60, 100, 140)
WARNING_PIXELS = 300
# (when the delay is counted from, seconds until the click on Install, then until the click on
# OK of the notice): from the page on the screen, or from the wizard entering its state.
INSTALL_CLICKS = (("shown", 0.0, 0.5), ("shown", 0.05, 0.0), ("shown", 0.2, 2.0),
                  ("shown", 0.5, 0.1), ("shown", 1.0, 0.05), ("shown", 2.0, 1.0),
                  ("entered", 0.0, 0.2), ("entered", 0.02, 0.7), ("entered", 0.06, 0.0),
                  ("entered", 0.15, 1.5), ("entered", 0.3, 0.3))
# Seconds between the target page showing again (the question answered No) and the next click
# on Install, and between the question showing and the click on No.
AFTER_SHOWN = (0.0, 0.05, 0.2, 0.5, 1.0, 2.0, 0.1, 0.7, 1.5)
# Makes the folder $1 read-only for the program started by the rest of the words, in the mount
# namespace `unshare` made for it (private, so the mount goes with the program).
READ_ONLY = 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"'


def no_read_only_mount():
    """Why no folder can be made read-only for the wizard here, or None."""
    if not shutil.which("unshare"):
        return "unshare is not installed (util-linux)"
    folder = tempfile.mkdtemp(prefix="dbi-read-only-")
    try:
        probe = subprocess.run(
            ["unshare", "--mount", "--propagation", "private", "sh", "-c", READ_ONLY, "sh",
             folder, "sh", "-c", 'touch "$0/written" 2>/dev/null && exit 9 || exit 0', folder],
            capture_output=True, text=True, timeout=60)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if probe.returncode != 0:
        return f"no read-only mount of our own here: {probe.stderr.strip() or probe.returncode}"
    return None


def missing():
    return (walk.xh.missing(PROGRAM) or walk.missing_tools() or pages.missing() or
            no_read_only_mount())


@unittest.skipIf(missing(), missing())
class ReadOnlyTargetClicks(walk.xh.SharedDisplay, unittest.TestCase):
    SCREEN = walk.SCREEN

    def setUp(self):
        self.env = walk.own_machine(self, self.display.env, 1033)
        self.target = self.env["DEMO_TARGET"].rstrip("/")

    def start(self, name):
        """Starts the wizard with the program's folder read-only and waits for its welcome
        page."""
        shots = os.path.join(SHOTS, f"read-only-target-{name}")
        shutil.rmtree(shots, ignore_errors=True)
        self.wizard = walk.Wizard(
            "unshare", self.env, shots,
            args=["--mount", "--propagation", "private", "sh", "-c", READ_ONLY, "sh",
                  self.target, PROGRAM])
        self.addCleanup(self.wizard.stop)
        self.wizard.start()
        self.wizard.wait_window("wizard", TIMEOUT)
        self.wizard.wait_state(walk.WELCOME, TIMEOUT)
        return self.wizard

    def to_target_page(self):
        """One click on Next: a second one could land on Install before the click timed by
        the test."""
        self.click_acts("next", lambda: self.wizard.state == walk.CHOOSE_PATH, "Next")

    def shows(self, reference, masks, what, kind="wizard"):
        """Waits until the window shows the reference picture; fails naming what led there."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            picture = self.wizard.grab(kind)
            differs = pages.compare_with_reference(picture, reference, masks)
            if differs is None or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        if differs:
            self.wizard.screenshot("not-shown-" + reference, kind)
        self.assertIsNone(differs, what)

    def click_acts(self, button, leads_to, what):
        """Clicks the button once; fails naming the click when leads_to() does not come
        true."""
        wizard = self.wizard
        wizard.press(button)
        try:
            wizard.wait_for(leads_to, TIMEOUT, what)
        except walk.WalkError:
            wizard.screenshot("lost-" + button)
            raise

    def message_says(self, words, name, what):
        """Waits for the message window and reads its text; fails unless it holds the
        words."""
        wizard = self.wizard
        wizard.wait_window("message", TIMEOUT)
        deadline = time.monotonic() + TIMEOUT
        while True:  # the window may be on the screen before its text is painted
            read = pages.read_text(wizard.grab("message"), NOTICE_TEXT, lines=6)
            if all(pages.names(read, w) for w in words) or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        wizard.screenshot(name, "message")
        for w in words:
            self.assertTrue(pages.names(read, w), f"{what}: the message says {read!r}")

    def notice_then_ok(self, delay, what):
        """The notice that the folder cannot be written, over the installation page; one
        click on OK, `delay` after the notice is on the screen, ends the wizard with 3. The
        pictures are read once the wizard has ended, so that the delay is not spent reading
        them."""
        wizard = self.wizard
        wizard.wait_window("message", TIMEOUT)
        deadline = time.monotonic() + TIMEOUT
        while True:  # the window may be mapped before its scene is painted
            notice = wizard.grab("message")
            if (walk.count_colour(notice, walk.BAR_ORANGE, 40, WARNING_PICTURE) >
                    WARNING_PIXELS or time.monotonic() > deadline):
                break
            time.sleep(0.02)
        page = wizard.grab()
        time.sleep(delay)
        wizard.press("ok")
        try:
            code = wizard.wait_exit(TIMEOUT)
        except walk.WalkError as error:
            wizard.screenshot("lost-ok", "message")
            raise AssertionError(f"{what}, then OK {delay} s after the notice showed: {error}")
        wizard.save(notice, "notice")
        wizard.save(page, "installation-page-behind-the-notice")
        self.assertEqual(code, 3, f"{what}\n{wizard.output()}")
        self.assertNotIn(walk.FINAL, wizard.states)
        read = pages.read_text(notice, NOTICE_TEXT, lines=6)
        for words in ("cannot be written", "read-only", "Plytki"):
            self.assertTrue(pages.names(read, words), f"{what}: the notice says {read!r}")
        self.assertIsNone(pages.compare_with_reference(page, "installation", INSTALLATION_MASKS,
                                                       wizard.shots), what)

    def test_every_install_click_on_the_target_page_acts(self):
        for number, (since, delay, ok_delay) in enumerate(INSTALL_CLICKS):
            what = f"click {number + 1} on Install, {delay} s after its page {since}"
            wizard = self.start(f"install-{number + 1}")
            self.to_target_page()
            entered = time.monotonic()
            if since == "shown":
                self.shows("target", TARGET_MASKS, "the target page after Next")
                entered = time.monotonic()
            time.sleep(max(0.0, entered + delay - time.monotonic()))
            self.click_acts("next", lambda: walk.INSTALL in wizard.states and
                            wizard.find_window(walk.MESSAGE_SIZE) is not None, what)
            self.notice_then_ok(ok_delay, what)

    def test_every_install_click_after_the_question_answered_no_acts(self):
        # The catalogue goes into the program once, while its folder can still be written.
        installer = walk.Wizard(PROGRAM, self.env, os.path.join(SHOTS, "read-only-target-first"))
        self.addCleanup(installer.stop)
        self.assertEqual(walk.walk_happy_path(installer, TIMEOUT), 0, installer.output())
        wizard = self.start("asked")
        self.to_target_page()
        self.shows("target", TARGET_MASKS, "the target page after Next")
        asked = lambda: wizard.find_window(walk.MESSAGE_SIZE) is not None  # noqa: E731
        for number, delay in enumerate(AFTER_SHOWN):
            what = f"click {number + 1} on Install, {delay} s after its page showed again"
            time.sleep(delay)
            self.click_acts("next", asked, what)
            if number == 0:
                self.message_says(("already exist",), "question", what)
            no_delay = AFTER_SHOWN[-1 - number]
            time.sleep(no_delay)
            what = f"{what}, then No {no_delay} s after the question showed"
            self.click_acts("no", lambda: not asked(), what)
            self.shows("target", TARGET_MASKS, what)
            self.assertEqual(wizard.state, walk.CHOOSE_PATH, what)
        what = "the last Install, answered Yes"
        self.click_acts("next", asked, what)
        wizard.wait_window("message", TIMEOUT)
        self.click_acts("yes", lambda: walk.INSTALL in wizard.states, what)
        self.notice_then_ok(0.5, what)


if __name__ == "__main__":
    unittest.main()
