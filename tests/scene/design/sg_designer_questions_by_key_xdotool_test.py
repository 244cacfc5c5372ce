"""The designer's question about unsaved edits and its notice of a failed save are answered from
the keyboard, in a real window under Xvfb with no window manager, driven through xdotool. Both
are drawn over the inspector's window while the keyboard stays with the design window: its keys
go to the message until it closes, wherever the message is drawn. Escape cancels the question
(the tool goes on, the edit kept) and closes the notice; Return gives the default answer (Yes
saves and ends the tool, OK closes the notice); Tab reaches No, which discards and ends. Ctrl+S
while a message is open neither saves behind it nor opens another one. The question asked while
the inspector's drop-down is open (the window closed meanwhile) takes the keys all the same, and
Ctrl+S saves from the structure's and the inspector's windows as from the design window."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import designer_windows as dw  # noqa: E402
import xvfb_harness as xh  # noqa: E402
from x11_requests import close_window  # noqa: E402
from xwd_screen import xwd_changed  # noqa: E402

DESIGNER = dw.DESIGNER
SCENE = dw.SCENE
# The small box of the scene, where a click selects it in the design window.
BOX = (70, 60)
# The other box, which stays.
OTHER_BOX = (240, 170)


@unittest.skipIf(xh.missing(DESIGNER, tools=xh.TOOLS + ("tesseract",)),
                 xh.missing(DESIGNER, tools=xh.TOOLS + ("tesseract",)))
class DesignerQuestionsByKey(dw.ToolWithMessagesCase):
    WORK_PREFIX = "sg_designer_questions"

    def start(self, saved):
        """The tool on the scene, saving to `saved`, with the box deleted: an unsaved edit. The
        keyboard is with the design window from then on; nothing here moves it."""
        self.tool = self.launch(DESIGNER, SCENE, "--save", saved, "--exit-after",
                                str(xh.EXIT_AFTER_MS))
        self.design = self.tool.wait_window("sg_designer")
        self.tool.wait_window("Structure")
        self.tool.wait_window("Properties")
        self.tool.wait_idle()
        self.xdotool("windowfocus", "--sync", self.design)
        self.xdotool("mousemove", "--window", self.design, *map(str, BOX))
        self.tool.wait_idle()
        self.xdotool("click", "1")
        self.tool.wait_line("select Rectangle1")
        self.tool.wait_idle()
        seen = len(self.tool.out)
        self.key("Delete")
        self.tool.wait_line("modified", seen)
        self.tool.wait_idle()

    def key(self, *keys):
        """Keys typed where the keyboard is (the design window's)."""
        self.xdotool("key", "--delay", "30", *keys)

    def lines(self, seen, start):
        return [line for line in list(self.tool.out)[seen:] if line.startswith(start)]

    def messages(self):
        """The tool's message windows shown (the only windows without a title)."""
        return [w for w in self.tool.windows() if not self.xdotool("getwindowname", w).strip()]

    def shows(self, before, name, *words):
        """The message is on the screen over what `before` showed, and its words read back;
        answers (the screen then, the message's box)."""
        box = self.wait_question()
        rows = self.assert_screen_changed(before, name)
        said = xh.read_words(dw.picture(rows, box))
        for word in words:
            self.assertIn(word, said)
        return self.frame(), box

    def answer_by_key(self, shown, box, seen, *keys, never=()):
        """Types the keys at the message shown on the screen `shown` (its box) and waits until
        it is gone from the screen. No output line since `seen` may start with one of `never`
        (what a key acting behind the message would say): the test fails as soon as one does.
        No other message shows meanwhile or after."""
        windows = len(self.tool.windows())
        self.key(*keys)
        deadline = time.monotonic() + xh.WINDOW_TIMEOUT
        while len(self.tool.windows()) >= windows:
            behind = [line for start in never for line in self.lines(seen, start)]
            self.assertEqual(behind, [], "a key acted behind the message")
            if self.tool.process.poll() is not None:
                break
            if time.monotonic() > deadline:
                self.fail("the message did not close on %s\n%s" % (" ".join(keys),
                                                                  self.tool.said()))
            time.sleep(0.05)
        self.tool.wait_idle()
        if self.tool.process.poll() is None:
            self.assertEqual(self.messages(), [], "another message opened behind the keys")
            # The screen no longer shows the message where it stood.
            self.wait_frame("sg_designer_questions_answered.png",
                            lambda frame: xwd_changed(shown, frame, box) > self.MESSAGE_CHANGES)
            self.assertGreater(xwd_changed(shown, self.frame(), box), self.MESSAGE_CHANGES)
        behind = [line for start in never for line in self.lines(seen, start)]
        self.assertEqual(behind, [], "a key acted behind the message")

    def ask(self, name):
        """Escape in the design window with the edit unsaved: the question shows, once."""
        before = self.frame()
        seen = len(self.tool.out)
        self.key("Escape")
        self.tool.wait_line("ask save", seen)
        shown, box = self.shows(before, name, "unsaved changes", "save them")
        return shown, box, seen

    def test_escape_goes_on_and_return_saves(self):
        saved = os.path.join(self.work, "scene.txt")
        self.start(saved)
        shown, box, seen = self.ask("sg_designer_questions_unsaved.png")
        # Ctrl+S meets the question, not the scene behind it; Escape cancels: the tool goes on
        # with its edit unsaved, nothing written.
        self.answer_by_key(shown, box, seen, "ctrl+s", "Escape", never=("saved ", "save failed"))
        self.assertEqual(self.lines(seen, "ask save"), ["ask save"])
        self.assertIsNone(self.tool.process.poll(), self.tool.said())
        self.assertFalse(os.path.exists(saved))
        # The edit is still there to ask about; Return is Yes: saved, and the tool ends.
        shown, box, seen = self.ask("sg_designer_questions_unsaved_again.png")
        self.answer_by_key(shown, box, seen, "Return")
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        self.assertEqual(self.lines(seen, "saved "), ["saved " + saved])
        self.assertEqual(dw.headers(saved),
                         ["object TsgRectangle", "object Rectangle2: TsgRectangle"])

    def test_no_is_reached_by_tab_and_discards(self):
        saved = os.path.join(self.work, "scene.txt")
        self.start(saved)
        shown, box, seen = self.ask("sg_designer_questions_unsaved_no.png")
        # Yes, No, Cancel: the second Tab stop is No.
        self.answer_by_key(shown, box, seen, "Tab", "Tab", "space", never=("saved ",))
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        self.assertFalse(os.path.exists(saved))

    def keys_behind_the_notice(self, seen):
        """The structure's window, clicked while the notice is open, has the keyboard: its rows
        answer the arrow keys, but its Ctrl+S saves nothing behind the notice. The design window
        takes the keyboard back after."""
        structure = self.tool.wait_window("^Structure$")
        self.xdotool("windowfocus", "--sync", structure)
        self.xdotool("mousemove", "--window", structure, "60", "8")
        self.tool.wait_idle()
        self.xdotool("click", "1")
        self.tool.wait_idle()
        after = len(self.tool.out)
        self.key("ctrl+s", "Down")
        # A save behind the notice would say so before the row moves (and take the arrow).
        self.tool.wait_line(lambda line: line == "select Rectangle2" or
                            line.startswith("save failed "), after)
        self.tool.wait_idle()
        self.assertEqual(len(self.lines(seen, "save failed ")), 1, self.tool.said())
        self.assertEqual(len(self.messages()), 1)
        self.xdotool("windowfocus", "--sync", self.design)

    def test_a_failed_save_is_closed_by_key_and_never_stacked(self):
        # A file where the folder of the saved scene should be: no one may write there, root
        # included.
        blocker = os.path.join(self.work, "not-a-folder")
        with open(blocker, "w") as f:
            f.write("kept\n")
        saved = os.path.join(blocker, "scene.txt")
        self.start(saved)
        for name, answer in (("return", "Return"), ("escape", "Escape")):
            before = self.frame()
            seen = len(self.tool.out)
            self.key("ctrl+s")
            self.tool.wait_line(lambda line: line.startswith("save failed "), seen)
            shown, box = self.shows(before, "sg_designer_questions_save_failed_%s.png" % name,
                                    "save failed", "could not be saved")
            if answer == "Return":
                self.keys_behind_the_notice(seen)
            # Two more Ctrl+S at the notice neither save again nor stack notices.
            after = len(self.tool.out)
            self.answer_by_key(shown, box, after, "ctrl+s", "ctrl+s", answer,
                               never=("save failed", "saved "))
            self.assertEqual(len(self.lines(seen, "save failed ")), 1, self.tool.said())
            self.assertIsNone(self.tool.process.poll(), self.tool.said())
            with open(blocker) as f:
                self.assertEqual(f.read(), "kept\n")
        # With a folder there the next Ctrl+S saves; Escape then ends the tool without asking.
        os.remove(blocker)
        os.mkdir(blocker)
        seen = len(self.tool.out)
        self.key("ctrl+s")
        self.tool.wait_line("saved " + saved, seen)
        self.tool.wait_idle()
        self.key("Escape")
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        self.assertEqual(self.lines(seen, "ask save"), [])
        self.assertEqual(dw.headers(saved),
                         ["object TsgRectangle", "object Rectangle2: TsgRectangle"])

    def open_align_drop_down(self):
        """The other box selected, the inspector's Align row chosen by key and its drop-down
        opened with Space: the drop-down's menu is on the screen and the inspector's window
        holds the keyboard. Answers the drop-down's window."""
        seen = len(self.tool.out)
        self.xdotool("mousemove", "--window", self.design, *map(str, OTHER_BOX))
        self.tool.wait_idle()
        self.xdotool("click", "1")
        self.tool.wait_line("select Rectangle2", seen)
        self.tool.wait_idle()
        inspector = self.tool.wait_window("^Properties$")
        self.xdotool("windowfocus", "--sync", inspector)
        self.xdotool("mousemove", "--window", inspector, "60", "8")
        self.tool.wait_idle()
        seen = len(self.tool.out)
        self.xdotool("click", "1")
        self.tool.wait_line(lambda line: line.startswith("inspect "), seen)
        self.tool.wait_idle()
        for _ in range(80):
            rows = self.lines(seen, "inspect ")
            if rows and rows[-1].startswith("inspect Align ="):
                break
            seen = len(self.tool.out)
            self.key("Down")
            self.tool.wait_line(lambda line: line.startswith("inspect "), seen)
            self.tool.wait_idle()
        else:
            self.fail("no Align row\n" + self.tool.said())
        before = set(self.tool.windows())
        self.key("space")
        shown = self.tool.wait_windows(lambda windows: set(windows) - before, by_name=True,
                                       what="the Align drop-down")
        self.tool.wait_idle()
        return (set(shown) - before).pop()

    def test_a_question_over_an_open_drop_down_takes_the_keys(self):
        # Escape cancels (the tool goes on, nothing written); Return is Yes (saved, the tool
        # ends); the second Tab stop is No (discarded, the tool ends).
        cases = (("escape", ("Escape",), None),
                 ("return", ("Return",), "saved"),
                 ("tab", ("Tab", "Tab", "space"), "discarded"))
        for name, keys, outcome in cases:
            with self.subTest(name):
                saved = os.path.join(self.work, "scene-%s.txt" % name)
                self.start(saved)
                drop_down = self.open_align_drop_down()
                # The pointer off every window, where the question's words are not.
                self.xdotool("mousemove", "0", "0")
                self.tool.wait_idle()
                before = self.frame()
                seen = len(self.tool.out)
                close_window(self.env["DISPLAY"], self.design)
                self.tool.wait_line("ask save", seen)
                # The question takes the activation, which closes the drop-down: the question is
                # looked for once the drop-down's window has gone.
                self.tool.wait_windows(lambda windows: drop_down not in windows, by_name=True,
                                       what="the drop-down closing")
                shown, box = self.shows(before, "sg_designer_questions_drop_down_%s.png" % name,
                                        "unsaved changes", "save them")
                self.answer_by_key(shown, box, seen, *keys, never=() if outcome else ("saved ",))
                if outcome is None:
                    self.assertIsNone(self.tool.process.poll(), self.tool.said())
                    self.assertFalse(os.path.exists(saved))
                    self.assertEqual(self.lines(seen, "ask save"), ["ask save"])
                    # The tool ends on a second close, the edit discarded by the question's No.
                    seen = len(self.tool.out)
                    close_window(self.env["DISPLAY"], self.design)
                    self.tool.wait_line("ask save", seen)
                    self.answer(3, 1)
                self.assertEqual(self.tool.finish(), 0, self.tool.said())
                if outcome == "saved":
                    self.assertEqual(self.lines(seen, "saved "), ["saved " + saved])
                    self.assertEqual(dw.headers(saved), ["object TsgRectangle",
                                                         "object Rectangle2: TsgRectangle"])
                else:
                    self.assertFalse(os.path.exists(saved))

    def test_ctrl_s_saves_from_the_side_windows(self):
        for side in ("Structure", "Properties"):
            with self.subTest(side):
                saved = os.path.join(self.work, "scene-%s.txt" % side)
                self.start(saved)
                # The keyboard goes to the side window alone, with no click in it.
                window = self.tool.wait_window("^%s$" % side)
                self.xdotool("windowfocus", "--sync", window)
                self.tool.wait_idle()
                seen = len(self.tool.out)
                self.key("ctrl+s")
                self.tool.wait_line(lambda line: line.startswith("saved ") or
                                    line.startswith("save failed "), seen,
                                    what="saying Ctrl+S saved")
                self.assertEqual(self.lines(seen, "saved "), ["saved " + saved])
                self.assertEqual(dw.headers(saved),
                                 ["object TsgRectangle", "object Rectangle2: TsgRectangle"])
                # Saved: Escape in the design window ends the tool without asking.
                self.xdotool("windowfocus", "--sync", self.design)
                self.key("Escape")
                self.assertEqual(self.tool.finish(), 0, self.tool.said())
                self.assertEqual(self.lines(seen, "ask save"), [])

if __name__ == "__main__":
    unittest.main()
