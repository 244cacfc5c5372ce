"""The target page under the keyboard: the real program under Xvfb on a demo machine of its own,
pressed with xdotool, every step seen on the screen.

- Return presses the button that shows the focus: Tab to Back (its glow seen) and Return shows
  the welcome page again; Tab to Cancel and Return shows the leave question, and No keeps the
  wizard on the target page. With the focus on the programs' list, Return presses Install, the
  default button, and the catalogue is installed.
- Space on the programs' list checks its current row, and the list keeps one program checked:
  on a machine with two programs, Down and Space move the check to the second program (both
  check boxes seen changing), Tab round the page, Up and Space put it back on the first, Down
  and Space choose the second again; Install then installs into the second program's folder and
  leaves the first one's as it was.

Screenshots are kept under DBI_SCREENSHOT_DIR (default: the build tree's e2e-screenshots
folder), in target-keys-*."""
import os
import shutil
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import page_pictures as pages  # noqa: E402
import wizard_walk as walk  # noqa: E402
from folder_tree import tree  # noqa: E402

PROGRAM, SHOTS = walk.TESTED_PROGRAM, walk.TESTED_SHOTS
TIMEOUT = 90  # seconds for the screen to show a step: generous, for a loaded machine

# The leave question against its reference, its button bar aside (the focus glows there).
QUESTION_BAR_HEIGHT = 50

# The programs' list (wizard client coordinates): rows 22 high from y 115, each with its check
# box near the left end. A checked box shows a blue tick: at least TICK_PIXELS deep blue pixels
# in the box, where an empty box and the selection's pale highlight show none.
FIRST_ROW_TOP = 115
ROW_HEIGHT = 22
CHECK_BOX = (40, 2, 56, 20)  # left, top and bottom within the row, right
TICK_PIXELS = 12
# The target page's Tab stops: the programs' radio button and list, the manual choice's radio
# button, Install, Back and Cancel.
TAB_STOPS = 6
# A point on the first row's text: a click there gives the list the focus.
FIRST_ROW_TEXT = (150, FIRST_ROW_TOP + ROW_HEIGHT // 2)


def tick_pixels(picture, row):
    """How many deep blue pixels the check box of the list's row (0 first) shows."""
    left, top, right, bottom = CHECK_BOX
    y0 = FIRST_ROW_TOP + row * ROW_HEIGHT
    box = picture.crop((left, y0 + top, right, y0 + bottom))
    return sum(1 for r, _, b in box.getdata() if b - r >= 100 and r < 130)


def checked_rows(picture, rows=2):
    return [row for row in range(rows) if tick_pixels(picture, row) >= TICK_PIXELS]


def focused_buttons(picture):
    """The wizard's buttons lit by the focus's glow (walk.focus_glow)."""
    return sorted(button for button in walk.WIZARD_BUTTONS
                  if walk.focus_glow(picture, walk.button_box(picture, button))
                  >= walk.FOCUS_GLOWING)


def add_second_program(env):
    """Installs a second program of another product line on the demo machine, recorded where
    the installer looks for recorded installations; answers its folder (with a slash)."""
    first = env["DEMO_TARGET"].rstrip("/")
    second = first + " Marvello"
    shutil.copytree(first, second)
    os.rename(os.path.join(second, "CadLumora.exe"), os.path.join(second, "CadLumora_Marvello.exe"))
    with open(env["DBI_REGISTRY_USER"], "a", encoding="utf-8", newline="") as hive:
        hive.write("\r\n[HKEY_CURRENT_USER\\SOFTWARE\\ZENTRAVO\\INSTALLATIONS]\r\n"
                   '"LMM"="RecLMM"\r\n\r\n'
                   "[HKEY_CURRENT_USER\\SOFTWARE\\ZENTRAVO\\INSTALLATIONS\\RecLMM]\r\n"
                   f'"PATH"="{second}/"\r\n')
    return second + "/"


@unittest.skipIf(walk.xh.missing(PROGRAM) or walk.missing_tools(),
                 walk.xh.missing(PROGRAM) or walk.missing_tools())
class TargetKeys(walk.xh.SharedDisplay, unittest.TestCase):
    SCREEN = walk.SCREEN

    def start(self, name, prepare=None, shown=None):
        """The wizard on a machine of its own (changed by prepare(env) first), walked to the
        target page, which is on the screen (its reference picture, or what shown(picture)
        accepts)."""
        env = walk.own_machine(self, self.display.env, 1033)
        if prepare:
            prepare(env)
        self.env = env
        shots = os.path.join(SHOTS, f"target-keys-{name}")
        shutil.rmtree(shots, ignore_errors=True)
        self.wizard = walk.Wizard(PROGRAM, env, shots)
        self.addCleanup(self.wizard.stop)
        self.wizard.start()
        self.wizard.wait_window("wizard", TIMEOUT)
        self.wizard.wait_state(walk.WELCOME, TIMEOUT)
        self.wizard.press_until("next", walk.CHOOSE_PATH, TIMEOUT)
        self.wizard.xdotool("mousemove", "0", "0")
        self.wait_picture(shown or self.shows_page(walk.CHOOSE_PATH), "target",
                          "the target page")
        return self.wizard

    def keys(self, *keys):
        """Types the keys into the wizard's window, which is given the X focus first."""
        self.wizard.key_in("wizard", *keys)

    def wait_picture(self, holds, name, what, kind="wizard"):
        """Re-reads the window until holds(picture) is None (else it says what differs);
        fails with the last difference when the time runs out. Answers the picture."""
        return self.wizard.wait_picture(holds, name, what, TIMEOUT, kind)

    @staticmethod
    def shows_page(state):
        return lambda picture: pages.compare_with_reference(picture, walk.PAGE_REFERENCES[state],
                                                            walk.PAGE_MASKS[state])

    @staticmethod
    def focus_on(button):
        def holds(picture):
            focused = focused_buttons(picture)
            return None if focused == [button] else f"the focus is drawn on {focused or 'none'}"
        return holds

    @staticmethod
    def checks(rows):
        def holds(picture):
            seen = checked_rows(picture)
            pixels = [tick_pixels(picture, row) for row in range(2)]
            return None if seen == rows else f"checked rows {seen} (tick pixels {pixels})"
        return holds

    def test_return_presses_the_focused_button_and_the_default_from_the_list(self):
        wizard = self.start("return")
        # The list takes the focus from a click on its row; Back is the third stop after it.
        wizard.click("wizard", *FIRST_ROW_TEXT)
        self.keys("Tab", "Tab", "Tab")
        self.wait_picture(self.focus_on("back"), "back-focused", "three Tabs from the list")
        self.keys("Return")
        self.wait_picture(self.shows_page(walk.WELCOME), "back-to-welcome", "Return on Back")
        self.assertEqual(wizard.state, walk.WELCOME)

        wizard.press_until("next", walk.CHOOSE_PATH, TIMEOUT)
        wizard.xdotool("mousemove", "0", "0")
        self.wait_picture(self.shows_page(walk.CHOOSE_PATH), "target-again", "Next")
        wizard.click("wizard", *FIRST_ROW_TEXT)
        self.keys("Tab", "Tab", "Tab", "Tab")
        self.wait_picture(self.focus_on("cancel"), "cancel-focused", "four Tabs from the list")
        self.keys("Return")
        wizard.wait_window("message", TIMEOUT)
        wizard.xdotool("mousemove", "0", "0")

        def leave_question(picture):
            width, height = picture.size
            return pages.compare_with_reference(
                picture, "leave-question", ((0, height - QUESTION_BAR_HEIGHT, width, height),))
        self.wait_picture(leave_question, "leave-question", "Return on Cancel", kind="message")
        wizard.press("no")
        wizard.wait_no_window("message", TIMEOUT)
        wizard.xdotool("mousemove", "0", "0")
        self.wait_picture(self.shows_page(walk.CHOOSE_PATH), "kept", "No to the leave question")
        self.assertIsNone(wizard.process.poll(), "No keeps the wizard")
        self.assertNotIn(walk.INSTALL, wizard.states, "no key has installed anything")

        # The list holds the focus, no button: Return is the default's, Install.
        before = tree(self.env["DEMO_TARGET"])
        wizard.click("wizard", *FIRST_ROW_TEXT)
        self.keys("Return")
        wizard.wait_state(walk.FINAL, TIMEOUT)
        self.assertEqual(wizard.press_until_exit("next", TIMEOUT), 0, wizard.output())
        self.assertGreater(tree(self.env["DEMO_TARGET"]).keys(), before.keys(),
                           "the catalogue is installed into the program")

    def test_space_on_the_list_moves_the_check_and_install_follows_it(self):
        machine = {}

        def prepare(env):
            # The program not chosen as it is before the wizard starts, name by name: its
            # folders, its files' bytes and modes.
            machine["first before"] = tree(env["DEMO_TARGET"], modes=True)
            machine["second"] = add_second_program(env)
            machine["second before"] = tree(machine["second"])
        # The list shows both programs, the first checked, and holds the focus as the page
        # opens.
        wizard = self.start("space", prepare, self.checks([0]))
        self.keys("Down", "space")
        self.wait_picture(self.checks([1]), "second-checked", "Down and Space")
        # Round the page's six Tab stops back to the list.
        self.keys(*["Tab"] * TAB_STOPS, "Up", "space")
        self.wait_picture(self.checks([0]), "first-checked-again", "Tab round, Up and Space")
        self.keys("Down", "space")
        self.wait_picture(self.checks([1]), "second-chosen", "Down and Space again")
        self.assertEqual(wizard.state, walk.CHOOSE_PATH)

        wizard.press("next")
        wizard.wait_state(walk.FINAL, TIMEOUT)
        self.assertEqual(wizard.press_until_exit("next", TIMEOUT), 0, wizard.output())
        self.assertEqual(tree(self.env["DEMO_TARGET"], modes=True), machine["first before"],
                         "the program not chosen is left as it was")
        self.assertGreater(tree(machine["second"]).keys(), machine["second before"].keys(),
                           "the catalogue is installed into the chosen program")


if __name__ == "__main__":
    unittest.main()
