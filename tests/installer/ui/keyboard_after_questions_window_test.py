"""The wizard keeps the keyboard after its questions and notices, on a display without a window
manager: the real program under Xvfb on a demo machine of its own, driven with xdotool, every
step seen on the screen.

- Keys only, the wizard given the X focus once: Return on Cancel opens the leave question, and
  Return on its focused No closes it, twice in a row (the second time after a Tab round the
  page); a missing folder typed into the path box and Install pressed with Return bring the
  notice that refuses it, and Return on its OK closes it. After each answer the wizard holds
  the X focus and the next key acts on it (the focus seen moving, the next question opening),
  and at the end text typed into the path box is read back from the screen by OCR.
- A click gives the wizard the keyboard: another program's window holding the X focus, then
  nobody holding it, a click into the path box brings the X focus back to the wizard and the
  text typed next is read back from the screen.
- A question opened while another program's window holds the X focus (the wizard asked to
  close from outside) takes the keyboard as it shows; answered with Return, it leaves the
  keyboard with the wizard, and text typed next is read back from the screen.

Screenshots are kept under DBI_SCREENSHOT_DIR (default: the build tree's e2e-screenshots folder),
in keyboard-after-questions-*."""
import os
import shutil
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import page_pictures as pages  # noqa: E402
import wizard_walk as walk  # noqa: E402
import x11_requests as x11  # noqa: E402

PROGRAM, SHOTS = walk.TESTED_PROGRAM, walk.TESTED_SHOTS
TIMEOUT = 90  # seconds for the screen to show a step: generous, for a loaded machine

# The manual choice's radio button and the path box on the target page (wizard client
# coordinates); the box's text is read inside it.
MANUAL_RADIO = (100, 147)
PATH_BOX = (36, 152, 462, 195)
PATH_TEXT = (40, 156, 450, 191)
# The Tab stops of the target page with the folder chosen by hand, from Cancel on: the two
# radio buttons, Browse, the path box, Install, Back and Cancel.
TAB_STOPS = 7
CANCEL_TO_PATH_BOX = 4
# The message window's text (its bar of buttons, where the focus glows, is its last 50 rows).
MESSAGE_TEXT = (90, 30, 390, 172)
QUESTION_BAR_HEIGHT = 50

MISSING_FOLDER = "/tmp/no-such-folder/here"
TYPED_AFTER_NOTICE = "/tmp/typed after the notice"


def focused_buttons(picture):
    """The wizard's buttons lit by the focus's glow (walk.focus_glow)."""
    return sorted(button for button in walk.WIZARD_BUTTONS
                  if walk.focus_glow(picture, walk.button_box(picture, button))
                  >= walk.FOCUS_GLOWING)


def focus_on(button):
    def holds(picture):
        focused = focused_buttons(picture)
        wanted = [button] if button else []
        return None if focused == wanted else f"the focus is drawn on {focused or 'none'}"
    return holds


def leave_question(picture):
    width, height = picture.size
    return pages.compare_with_reference(
        picture, "leave-question", ((0, height - QUESTION_BAR_HEIGHT, width, height),))


def path_box_shows(text):
    def holds(picture):
        read = pages.read_text(picture, PATH_TEXT)
        return None if pages.names_alike(read, text) else f"the path box reads {read!r}"
    return holds


def message_says(words):
    def holds(picture):
        read = pages.read_text(picture, MESSAGE_TEXT, lines=6)
        return None if pages.names_alike(read, words) else f"the message reads {read!r}"
    return holds


def missing():
    problem = walk.xh.missing(PROGRAM) or walk.missing_tools() or pages.missing()
    if not problem and not shutil.which("xmessage"):
        problem = "xmessage is not installed (x11-utils)"
    return problem


@unittest.skipIf(missing(), missing())
class KeyboardAfterQuestions(walk.xh.SharedDisplay, unittest.TestCase):
    SCREEN = walk.SCREEN

    def start(self, name):
        """The wizard on a machine of its own, given the X focus once and sent to the target
        page with Return; the folder is then chosen by hand (a click on its radio button, as
        the radio buttons take no keys)."""
        env = walk.own_machine(self, self.display.env, 1033)
        shots = os.path.join(SHOTS, f"keyboard-after-questions-{name}")
        shutil.rmtree(shots, ignore_errors=True)
        self.wizard = walk.Wizard(PROGRAM, env, shots)
        self.addCleanup(self.wizard.stop)
        self.wizard.start()
        window = self.wizard.wait_window("wizard", TIMEOUT)
        self.wizard.wait_state(walk.WELCOME, TIMEOUT)
        self.wizard.xdotool("windowfocus", "--sync", window)
        self.wait_picture(focus_on("next"), "welcome", "the welcome page with Next focused")
        self.wizard.key("Return")
        self.wizard.wait_state(walk.CHOOSE_PATH, TIMEOUT)
        self.wizard.settle()
        self.wizard.click("wizard", *MANUAL_RADIO)
        self.wizard.xdotool("mousemove", "0", "0")
        self.wizard.settle()
        return self.wizard

    def wait_picture(self, holds, name, what, kind="wizard"):
        """Re-reads the window until holds(picture) is None (else it says what differs);
        fails with the last difference when the time runs out. Answers the picture."""
        return self.wizard.wait_picture(holds, name, what, TIMEOUT, kind)

    def focus_holder(self):
        """The window holding the X focus ("" for none)."""
        return self.wizard.xdotool("getwindowfocus", check=False).strip()

    def wait_keyboard(self, what):
        """Waits until the wizard's window holds the X focus."""
        window = self.wizard.windows["wizard"]
        deadline = time.monotonic() + TIMEOUT
        while True:
            holder = self.focus_holder()
            if holder == window:
                return
            if time.monotonic() > deadline:
                self.wizard.screenshot("keyboard-lost")
                # The wizard traces the input it read and the window it took for the
                # keyboard's (DBI_TRACE_INPUT); the server tells a keyboard with no window from
                # one that follows the pointer.
                traced = [line for line in list(self.wizard.stderr_lines)
                          if line.startswith("[input] ")][-20:]
                server = x11.input_focus(self.wizard.env["DISPLAY"])
                self.fail(f"{what}: the X focus is on {holder or 'no window'} (the server: "
                          f"{server}), not on the wizard ({window})\n"
                          f"the wizard's last input:\n" + "\n".join(traced) +
                          f"\n{self.wizard.output()}")
            time.sleep(0.05)

    def answer(self, shows, name, what):
        """The message window is up and shows what shows() accepts; Return answers it with its
        focused button, and the keyboard is back with the wizard."""
        wizard = self.wizard
        wizard.wait_window("message", TIMEOUT)
        self.wait_picture(shows, name, what, kind="message")
        wizard.key("Return")
        wizard.wait_no_window("message", TIMEOUT)
        self.wait_keyboard(f"{what}, answered with Return")
        self.assertIsNone(wizard.process.poll(), f"{what}: the wizard stays\n{wizard.output()}")
        self.assertEqual(wizard.state, walk.CHOOSE_PATH, what)

    def test_questions_and_a_notice_answered_with_return_leave_the_wizard_the_keyboard(self):
        wizard = self.start("return")
        wizard.key(*["Tab"] * (TAB_STOPS - 2))
        self.wait_picture(focus_on("cancel"), "cancel-focused", "Tab to Cancel")
        for number in (1, 2):
            what = f"question {number}"
            if number > 1:
                # The keys reach the wizard: the focus leaves Cancel and comes round to it.
                wizard.key("Tab")
                self.wait_picture(focus_on(None), f"off-cancel-{number}",
                                  f"Tab after question {number - 1}")
                wizard.key(*["Tab"] * (TAB_STOPS - 1))
                self.wait_picture(focus_on("cancel"), f"cancel-again-{number}",
                                  "a Tab round the page")
            wizard.key("Return")
            self.answer(leave_question, f"leave-question-{number}", f"Return on Cancel, {what}")
            self.wait_picture(focus_on("cancel"), f"after-question-{number}",
                              f"{what} answered No")

        # The path box holds a folder that does not exist: Install is refused with a notice.
        wizard.key(*["Tab"] * CANCEL_TO_PATH_BOX, "ctrl+a")
        wizard.type_text(MISSING_FOLDER)
        self.wait_picture(path_box_shows(MISSING_FOLDER), "missing-folder-typed",
                          "a missing folder typed after two questions")
        wizard.key("Tab")
        self.wait_picture(focus_on("next"), "install-focused", "Tab to Install")
        wizard.key("Return")
        self.answer(message_says("does not exist"), "refusal", "the missing folder's notice")

        wizard.key(*["Tab"] * (TAB_STOPS - 1), "ctrl+a")
        wizard.type_text(TYPED_AFTER_NOTICE)
        self.wait_picture(path_box_shows(TYPED_AFTER_NOTICE), "typed-after-the-notice",
                          "text typed after two questions and a notice answered with Return")
        self.assertNotIn(walk.INSTALL, wizard.states, "nothing was installed")

    def another_program(self):
        """Shows a window of another program beside the wizard; answers its id."""
        other = subprocess.Popen(["xmessage", "-geometry", "+0+0", "another program"],
                                 env=self.wizard.env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        self.addCleanup(other.wait, timeout=30)
        self.addCleanup(other.kill)
        found = self.wizard.xdotool("search", "--sync", "--onlyvisible", "--class", "xmessage")
        return found.split()[0]

    def test_a_click_gives_the_wizard_the_keyboard(self):
        wizard = self.start("click")
        other_window = self.another_program()

        def to_another_program():
            wizard.xdotool("windowfocus", "--sync", other_window)

        def to_nobody():
            x11.focus_to_nobody(wizard.env["DISPLAY"])

        box_middle = ((PATH_BOX[0] + PATH_BOX[2]) // 2, (PATH_BOX[1] + PATH_BOX[3]) // 2)
        for name, take_away, holder in (("another-program", to_another_program, other_window),
                                        ("nobody", to_nobody, "")):
            with self.subTest(keyboard=name):
                take_away()
                wizard.settle()
                self.assertEqual(self.focus_holder(), holder, "the keyboard was taken away")
                wizard.click("wizard", *box_middle)
                wizard.xdotool("mousemove", "0", "0")
                self.wait_keyboard(f"a click on the wizard, the keyboard with {name}")
                typed = f"/tmp/typed after a click {name}"
                wizard.key("ctrl+a")
                wizard.type_text(typed)
                self.wait_picture(path_box_shows(typed), f"typed-after-click-{name}",
                                  f"text typed after a click, the keyboard with {name}")


    def test_a_question_opened_while_another_program_has_the_keyboard_leaves_it_the_wizard(self):
        wizard = self.start("asked-from-outside")
        wizard.xdotool("windowfocus", "--sync", self.another_program())
        wizard.settle()
        x11.close_window(wizard.env["DISPLAY"], wizard.windows["wizard"])
        self.answer(leave_question, "leave-question", "the wizard asked to close from outside")
        # From the manual choice's radio button, Browse, then the path box.
        wizard.key("Tab", "Tab", "ctrl+a")
        typed = "/tmp/typed after a question from outside"
        wizard.type_text(typed)
        self.wait_picture(path_box_shows(typed), "typed-after-the-question",
                          "text typed after the question answered with Return")


if __name__ == "__main__":
    unittest.main()
