"""The designer tool never loses a user's scene, in a real window under Xvfb driven through
xdotool: a scene opened and saved with no edit keeps every object's name, the root's too;
Delete on the root leaves the scene whole; Escape with unsaved edits asks first (Cancel goes on
editing, Yes saves), and so does closing the window (No discards); a failed save is shown in
the window and a later good save clears it."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import xvfb_harness as xh  # noqa: E402
from designer_windows import ToolWithMessagesCase, headers  # noqa: E402
from x11_requests import close_window  # noqa: E402

DESIGNER = os.path.join(xh.BINARY_DIR, "tools", "sg_designer")
SAMPLE = os.path.join(xh.SOURCE_DIR, "tools/scenes/sample.txt")
SCENE = os.path.join(xh.SOURCE_DIR, "tests/scene/design/data/designer_scene.txt")


@unittest.skipIf(xh.missing(DESIGNER), xh.missing(DESIGNER))
class DesignerKeepsWork(ToolWithMessagesCase):
    WORK_PREFIX = "sg_designer_keeps"

    def start(self, scene, *extra):
        self.tool = self.launch(DESIGNER, scene, *extra, "--exit-after", str(xh.EXIT_AFTER_MS))
        self.design = self.tool.wait_window("sg_designer")
        # The structure and the properties windows show after the design window and take the
        # focus as they come: the keys below go to the design window once all three are up.
        self.tool.wait_window("Structure")
        self.tool.wait_window("Properties")
        self.tool.wait_idle()
        return self.design

    def key(self, key):
        self.xdotool("key", key)
        self.tool.wait_idle()

    def escape(self):
        """Escape in the design window, where it ends the tool (the inspector keeps its own)."""
        self.xdotool("windowfocus", "--sync", self.design)
        self.key("Escape")

    def save(self, outcome="saved "):
        """Ctrl+S in the design window, where it saves (the other windows keep their keys)."""
        self.xdotool("windowfocus", "--sync", self.design)
        seen = len(self.tool.out)
        self.key("ctrl+s")
        return self.tool.wait_line(lambda line: line.startswith(outcome), seen)

    def test_open_and_save_keeps_every_name(self):
        saved = os.path.join(self.work, "sample.txt")
        self.start(SAMPLE, "--save", saved)
        self.save()
        self.escape()
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        self.assertEqual(headers(saved), headers(SAMPLE))

    def test_delete_on_the_root_keeps_the_scene(self):
        saved = os.path.join(self.work, "scene.txt")
        window = self.start(SCENE, "--save", saved)
        # A click on the root's empty space selects the root.
        self.xdotool("mousemove", "--window", window, "150", "200")
        self.tool.wait_idle()
        self.xdotool("click", "1")
        self.tool.wait_idle()
        self.key("Delete")
        self.save()
        self.escape()
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        self.assertEqual(headers(saved), headers(SCENE))

    def move_box(self, window):
        """Drags the small box by (20, 10): an unsaved edit."""
        self.xdotool("mousemove", "--window", window, "70", "60")
        self.tool.wait_idle()
        self.xdotool("mousedown", "1")
        self.tool.wait_idle()
        for i in range(1, 5):
            self.xdotool("mousemove", "--window", window, str(70 + 5 * i), str(60 + 5 * i // 2))
            self.tool.wait_idle()
        self.xdotool("mouseup", "1")
        self.tool.wait_line(lambda line: line == "modified")
        self.tool.wait_idle()

    def test_escape_with_unsaved_edits_asks_first(self):
        saved = os.path.join(self.work, "scene.txt")
        window = self.start(SCENE, "--save", saved)
        self.move_box(window)
        before = self.frame()
        seen = len(self.tool.out)
        self.escape()
        self.tool.wait_line(lambda line: line == "ask save", seen)
        self.assert_screen_changed(before, "sg_designer_keeps_ask_save.png")
        # Cancel: the tool goes on, nothing written.
        self.answer(3, 2)
        self.assertIsNone(self.tool.process.poll(), self.tool.said())
        self.assertFalse(os.path.exists(saved))
        # Asked again, Yes saves the edit and the tool ends.
        seen = len(self.tool.out)
        self.escape()
        self.tool.wait_line(lambda line: line == "ask save", seen)
        self.answer(3, 0)
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        self.assertIn("saved " + saved, list(self.tool.out))
        with open(saved) as f:
            self.assertIn("Position.Point = '(60,50)'", f.read())

    def test_closing_the_window_with_unsaved_edits_asks_first(self):
        saved = os.path.join(self.work, "scene.txt")
        window = self.start(SCENE, "--save", saved)
        self.move_box(window)
        seen = len(self.tool.out)
        close_window(self.env["DISPLAY"], window)
        self.tool.wait_line(lambda line: line == "ask save", seen)
        # No: the edit is discarded, nothing is written and the tool ends.
        self.answer(3, 1)
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        self.assertFalse(os.path.exists(saved))

    def test_a_failed_save_is_shown_and_a_good_one_clears_it(self):
        target = os.path.join(self.work, "target")
        os.mkdir(target)
        folder = os.path.join(target, "not-yet")
        saved = os.path.join(folder, "scene.txt")
        window = self.start(SCENE, "--save", saved)
        self.move_box(window)
        before = self.frame()
        self.save("save failed ")
        self.assert_screen_changed(before, "sg_designer_keeps_save_failed.png")
        self.answer(1, 0)
        self.assertEqual(os.listdir(target), [])
        # The folder exists now: the next save goes through and the tool ends well.
        os.mkdir(folder)
        self.xdotool("windowfocus", window)
        self.save()
        self.escape()
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        self.assertEqual(os.listdir(folder), ["scene.txt"])


if __name__ == "__main__":
    unittest.main()
