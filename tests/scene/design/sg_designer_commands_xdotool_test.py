"""The designer's commands that change the scene without moving anything count as edits, in a real
window under Xvfb driven through xdotool: "Hide in Design-time", "Bring to front" and "Send to
back", chosen from the design window's menu, make Escape ask whether to save before the tool
ends, and the question is on the screen, and so does a move in the tab order's editor; "Delete
object" on a list's row removes the row and
selects the list, so that Delete then removes the list the user sees selected, never its rows
alone; "Load From File..." given a file of no scene or no file
at all says so in the window (its words read back from the screen) and changes nothing."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import designer_windows as dw  # noqa: E402

xh = dw.xh

# The design window's menu for a selected shape: its rows.
DELETE_ROW = 1
LOAD_ROW = 2
HIDE_ROW = 3
ORDER_ROW = 4
# With a control selected, "Tab Order..." comes before "Order".
TAB_ORDER_ROW = 4
# A pixel inside the small blue box of the designer's test scene (window coordinates).
BOX = (70, 60)
# A scene of two buttons, a pixel on the first; in the tab order's editor (400 x 300), its Down
# button and the close button of its window.
BUTTONS_SCENE = os.path.join(dw.DATA, "designer_buttons.txt")
FIRST_BUTTON = (70, 35)
TAB_DOWN = (355, 103)
TAB_CLOSE = (384, 15)
# A scene holding a list of three rows, and a pixel on its second row, "Two".
LIST_SCENE = os.path.join(dw.DATA, "designer_list.txt")
ROW_TWO = (60, 50)


def headers(path):
    """The "object Name: Class" lines of a text-form scene, in order."""
    with open(path) as f:
        return [line.split(":")[0].strip() for line in f if line.strip().startswith("object ")]



@unittest.skipIf(xh.missing(dw.DESIGNER, tools=("Xvfb", "xdotool", "tesseract")),
                 xh.missing(dw.DESIGNER, tools=("Xvfb", "xdotool", "tesseract")))
class CommandsAreEdits(dw.MessageWindowSteps, dw.DesignerWindowsCase):
    FBDIR = True

    def escape_asks(self, design, picture):
        """Escape in the design window brings the unsaved-changes question onto the screen."""
        before = self.frame()
        seen = len(self.tool.out)
        self.xdotool("windowfocus", "--sync", design)
        self.xdotool("key", "Escape")
        self.tool.wait_line(lambda line: line == "ask save", seen)
        self.wait_question()
        self.assert_screen_changed(before, picture)

    def test_commands_make_escape_ask(self):
        for name, rows in (("Hide in Design-time", [HIDE_ROW]), ("Bring to front", [ORDER_ROW, 0]),
                           ("Send to back", [ORDER_ROW, 1])):
            with self.subTest(command=name):
                saved = os.path.join(self.work, "scene.txt")
                design, _ = self.start("--save", saved)
                self.choose(design, *BOX, rows)
                self.escape_asks(design, "sg_designer_ask_save_%s.png" % name.replace(" ", "_"))
                # No: nothing is written and the tool ends.
                self.answer(3, 1)
                self.assertEqual(self.tool.finish(), 0, self.tool.said())
                self.assertFalse(os.path.exists(saved))

    def test_a_move_in_the_tab_order_makes_escape_ask(self):
        saved = os.path.join(self.work, "buttons.txt")
        design, _ = self.start("--save", saved, scene=BUTTONS_SCENE)
        before, menus = self.choose(design, *FIRST_BUTTON, [TAB_ORDER_ROW])
        shown = list(before)
        # The menu goes and the editor shows, in either order.
        editors = self.tool.wait_in_place_of(menus, before, "the editor in place of the menu")
        self.assertEqual(len(editors), 1, "one tab-order editor: %s" % editors)
        editor = editors[0]
        self.tool.wait_idle()
        self.click(editor, *TAB_DOWN)
        self.click(editor, *TAB_CLOSE)
        self.tool.wait_windows(lambda count: count == len(shown), what="the editor closing")
        self.escape_asks(design, "sg_designer_ask_save_tab_order.png")
        # Yes: the scene is saved with the first button after the second, and the tool ends.
        self.answer(3, 0)
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        with open(saved) as f:
            first = f.read().split("object First:")[1].split("object Second:")[0]
        self.assertIn("TabOrder = 1", first)

    def save(self, design, saved):
        self.xdotool("windowfocus", "--sync", design)
        seen = len(self.tool.out)
        self.xdotool("key", "ctrl+s")
        self.tool.wait_line(lambda line: line == "saved " + saved, seen)
        return headers(saved)

    def test_delete_object_on_a_list_row_selects_the_list(self):
        saved = os.path.join(self.work, "list.txt")
        design, _ = self.start("--save", saved, scene=LIST_SCENE)
        self.choose(design, *ROW_TWO, [DELETE_ROW])
        self.wait_for(lambda line: line == "select List")
        self.assertEqual(self.save(design, saved),
                         ["object Root", "object List", "object One", "object Three"])
        self.xdotool("key", "Delete")
        self.tool.wait_idle()
        self.assertEqual(self.save(design, saved), ["object Root"])
        self.xdotool("key", "Escape")
        self.assertEqual(self.tool.finish(), 0, self.tool.said())

    def test_a_file_that_cannot_be_loaded_is_said_in_the_window(self):
        garbage = os.path.join(self.work, "garbage.sg")
        with open(garbage, "wb") as f:
            f.write(b"\x01\x02 no scene here")
        # The file dialog is another program: one that answers the file at once stands in.
        bin_dir = os.path.join(self.work, "bin")
        os.mkdir(bin_dir)
        dialog = os.path.join(bin_dir, "zenity")
        env = dict(self.env, PATH=bin_dir + os.pathsep + self.env.get("PATH", os.defpath))
        for name, chosen, reason in (
                ("garbage", garbage, "no object tree"),
                ("missing", os.path.join(self.work, "none.sg"), "no such file")):
            with self.subTest(file=name):
                with open(dialog, "w") as f:
                    f.write("#!/bin/sh\necho '%s'\n" % chosen)
                os.chmod(dialog, 0o755)
                saved = os.path.join(self.work, "scene.txt")
                design, _ = self.start("--save", saved, env=env)
                before = self.frame()
                self.choose(design, *BOX, [LOAD_ROW])
                box = self.wait_question()
                rows = self.assert_screen_changed(before, "sg_designer_load_failed_%s.png" % name)
                words = xh.read_words(dw.picture(rows, box))
                self.assertIn("load failed", words)
                self.assertIn("could not be read", words)
                self.assertIn(reason, words)
                self.answer(1, 0)
                # Nothing was added: Escape ends the tool without a question.
                seen = len(self.tool.out)
                self.xdotool("windowfocus", "--sync", design)
                self.xdotool("key", "Escape")
                self.assertEqual(self.tool.finish(), 0, self.tool.said())
                self.assertNotIn("ask save", list(self.tool.out)[seen:])


if __name__ == "__main__":
    unittest.main()
