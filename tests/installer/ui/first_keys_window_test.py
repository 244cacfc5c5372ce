"""The wizard answers the keyboard as soon as it opens: the real program under Xvfb, its window
holding the X focus and nothing clicked, pressed with xdotool.

- Return on the fresh welcome page presses its focused Next: the target page comes on the screen
  (checked against its reference picture);
- Tab on the fresh welcome page moves the drawn focus (the bluish glow around a button) from
  Next to Cancel, and the welcome page stays.

Each runs on a display without a window manager, and again under twm when it is installed (a
window manager that gives the focus to the window under the pointer). Every look re-reads the
screen until it shows the step, within a generous bound. Screenshots are kept under
DBI_SCREENSHOT_DIR (default: the build tree's e2e-screenshots folder), in first-keys-*."""
import os
import re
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
TIMEOUT = 60  # seconds for the screen to show a step: generous, for a loaded machine



def focused_buttons(picture):
    """The wizard's buttons lit by the focus's glow (walk.focus_glow), Next or Cancel."""
    return sorted(button for button in ("next", "cancel")
                  if walk.focus_glow(picture, walk.button_box(picture, button))
                  >= walk.FOCUS_GLOWING)


# twm's own settings with the one font a bare Xvfb has: without it twm finds no font for its title
# bars and ends.
SYSTEM_TWMRC = "/etc/X11/twm/system.twmrc"
FONT_LINE = re.compile(r"^(\s*(?:Title|Resize|Menu|Icon|IconManager)Font)\s.*$", re.MULTILINE)


def twm_settings(folder):
    settings = ""
    if os.path.exists(SYSTEM_TWMRC):
        with open(SYSTEM_TWMRC, encoding="utf-8", errors="replace") as system:
            settings = FONT_LINE.sub(r'\1 "fixed"', system.read())
    for font in ("TitleFont", "ResizeFont", "MenuFont", "IconFont", "IconManagerFont"):
        if not re.search(rf"^\s*{font}\s", settings, re.MULTILINE):
            settings += f'{font} "fixed"\n'
    path = os.path.join(folder, "twmrc")
    with open(path, "w", encoding="utf-8") as rc:
        rc.write(settings)
    return path


def missing(*tools):
    """Why the cases cannot run here, or None."""
    problem = walk.xh.missing(PROGRAM) or walk.missing_tools()
    for tool in ("xwininfo",) + tools:
        if not problem and not shutil.which(tool):
            problem = tool + " is not installed"
    return problem


class FramedWizard(walk.Wizard):
    """The wizard, its window found where the X server puts it: a window manager's frame moves
    a window inside it, which xdotool's geometry does not follow."""

    def geometry(self, window):
        run = subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True,
                             text=True, timeout=30)
        values = {}
        for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            match = re.search(rf"{name}:\s+(-?\d+)", run.stdout)
            if not match:
                return None
            values[name] = int(match.group(1))
        return (values["Absolute upper-left X"], values["Absolute upper-left Y"],
                values["Width"], values["Height"])


class FirstKeys:
    """The cases; mixed into a test case whose display has, or has not, a window manager."""

    def start(self, name):
        env = walk.own_machine(self, self.display.env, 1033)
        shots = os.path.join(SHOTS, f"first-keys-{self.SETTING}-{name}")
        shutil.rmtree(shots, ignore_errors=True)
        self.wizard = FramedWizard(PROGRAM, env, shots)
        self.addCleanup(self.wizard.stop)
        self.wizard.start()
        window = self.wizard.wait_window("wizard", TIMEOUT)
        self.wizard.wait_state(walk.WELCOME, TIMEOUT)
        self.wait_focus(window)
        return self.wizard

    def wait_focus(self, window):
        """Waits until the wizard's window holds the X focus, as it does once it has opened."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            focus = self.wizard.xdotool("getwindowfocus", check=False).strip()
            if focus == window:
                return
            if time.monotonic() > deadline:
                self.fail(f"the X focus stays on {focus!r}, not on the wizard ({window})")
            time.sleep(0.05)

    def wait_picture(self, holds, name, what):
        """Re-reads the window until holds(picture) is None (else it says what differs);
        fails with the last difference when the time runs out. Answers the picture."""
        return self.wizard.wait_picture(holds, name, what, TIMEOUT, "wizard")

    def shows_page(self, state):
        return lambda picture: pages.compare_with_reference(picture, walk.PAGE_REFERENCES[state],
                                                            walk.PAGE_MASKS[state])

    @staticmethod
    def focus_on(button):
        def holds(picture):
            focused = focused_buttons(picture)
            return None if focused == [button] else f"the focus is drawn on {focused or 'none'}"
        return holds

    def test_return_on_a_fresh_wizard_shows_the_target_page(self):
        wizard = self.start("return")
        self.wait_picture(self.shows_page(walk.WELCOME), "welcome", "the wizard opens")
        self.wait_picture(self.focus_on("next"), "next-focused", "Next is drawn focused")
        wizard.key("Return")
        self.wait_picture(self.shows_page(walk.CHOOSE_PATH), "target",
                          "Return on the fresh welcome page")
        self.assertEqual(wizard.state, walk.CHOOSE_PATH)

    def test_tab_on_a_fresh_wizard_moves_the_drawn_focus(self):
        wizard = self.start("tab")
        self.wait_picture(self.shows_page(walk.WELCOME), "welcome", "the wizard opens")
        self.wait_picture(self.focus_on("next"), "next-focused", "Next is drawn focused")
        wizard.key("Tab")
        self.wait_picture(self.focus_on("cancel"), "cancel-focused",
                          "Tab on the fresh welcome page")
        self.wait_picture(self.shows_page(walk.WELCOME), "still-welcome", "Tab changes no page")
        self.assertEqual(wizard.states, [walk.WELCOME])


@unittest.skipIf(missing(), missing())
class WithoutWindowManager(FirstKeys, walk.xh.SharedDisplay, unittest.TestCase):
    SCREEN = walk.SCREEN
    SETTING = "bare"


@unittest.skipIf(missing("twm"), missing("twm"))
class UnderTwm(FirstKeys, walk.xh.SharedDisplay, unittest.TestCase):
    SCREEN = walk.SCREEN
    SETTING = "twm"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        folder = tempfile.mkdtemp(prefix="dbi-twm-")
        cls.addClassCleanup(shutil.rmtree, folder, True)
        twm = subprocess.Popen(["twm", "-f", twm_settings(folder)], env=cls.display.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        cls.addClassCleanup(twm.stderr.close)
        cls.addClassCleanup(walk.xh.end_process, twm)
        # twm manages the screen once it redirects the root window's children to itself.
        deadline = time.monotonic() + TIMEOUT
        while "SubstructureRedirect" not in cls.root_events():
            if twm.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError(f"twm did not take the screen: {twm.stderr.read()}")
            time.sleep(0.05)

    @classmethod
    def root_events(cls):
        run = subprocess.run(["xwininfo", "-root", "-events"], env=cls.display.env,
                             capture_output=True, text=True, timeout=30)
        return run.stdout

    def start(self, name):
        wizard = super().start(name)
        window = wizard.windows["wizard"]
        run = subprocess.run(["xwininfo", "-tree", "-id", window], env=self.display.env,
                             capture_output=True, text=True, timeout=30)
        root = re.search(r"Root window id: (0x[0-9a-f]+)", run.stdout)
        parent = re.search(r"Parent window id: (0x[0-9a-f]+)", run.stdout)
        self.assertTrue(root and parent and root.group(1) != parent.group(1),
                        f"twm does not frame the wizard:\n{run.stdout}")
        return wizard


if __name__ == "__main__":
    unittest.main()
