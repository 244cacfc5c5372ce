"""The final page names a folder the installation set aside: the real wizard under Xvfb, walked
by the real pointer, on a demo machine whose tiles folder holds the backup folder of an ended
installation with a plan that cannot be followed (damaged) and one of the database's earlier
files. The installation succeeds, sets that folder aside with the file in it, and the final
page, read back by OCR, says so below its message: the database, the folder where the earlier
file now is, and what to do with it (text 332 of the table). Finish ends the wizard with 0.

Screenshots are kept under DBI_SCREENSHOT_DIR (default: the build tree's e2e-screenshots
folder), in kept-folder."""
import os
import shutil
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import page_pictures as pages  # noqa: E402
import wizard_walk as walk  # noqa: E402

PROGRAM, SHOTS = walk.TESTED_PROGRAM, walk.TESTED_SHOTS
# Seconds for a page to show or the installation to end: generous, for a loaded machine.
TIMEOUT = 120

# The final page's message, and below it the text of the folders kept (wizard client
# coordinates).
FINAL_TEXT = (26, 228, 634, 270)
KEPT_TEXT = (26, 270, 634, 370)
FINAL_TEXT_NUMBER = 77
KEPT_SET_ASIDE_NUMBER = 332
# The tiles database of the sample catalogue, as the wizard names it, and its folder.
TILES_NAME = "Probne Plytki"
TILES_FOLDER = "Plytki"


def missing():
    return walk.xh.missing(PROGRAM) or walk.missing_tools() or pages.missing()


@unittest.skipIf(missing(), missing())
class KeptFolderOnTheFinalPage(walk.xh.SharedDisplay, unittest.TestCase):
    SCREEN = walk.SCREEN

    def setUp(self):
        self.env = walk.own_machine(self, self.display.env, 1033)
        self.tiles = os.path.join(self.env["DEMO_TARGET"], TILES_FOLDER)
        backup = os.path.join(self.tiles, ".dbi-backup-left")
        os.makedirs(backup)
        with open(os.path.join(backup, "plan"), "w", encoding="utf-8") as plan:
            plan.write("damaged")
        with open(os.path.join(backup, "kafle.txt"), "w", encoding="utf-8") as earlier:
            earlier.write("an earlier file")

    def set_aside(self):
        """The folders set aside in the tiles folder."""
        return sorted(name for name in os.listdir(self.tiles) if name.startswith(".dbi-refused-"))

    def test_a_successful_run_names_the_folder_it_set_aside(self):
        shots = os.path.join(SHOTS, "kept-folder")
        shutil.rmtree(shots, ignore_errors=True)
        wizard = walk.Wizard(PROGRAM, self.env, shots)
        self.addCleanup(wizard.stop)
        wizard.start()
        wizard.wait_window("wizard", TIMEOUT)
        wizard.wait_state(walk.WELCOME, TIMEOUT)
        wizard.settle()
        wizard.press_until("next", walk.CHOOSE_PATH, TIMEOUT)
        wizard.settle()
        wizard.press("next")
        wizard.wait_for(lambda: wizard.state in (walk.INSTALL, walk.FINAL) or
                        wizard.find_window(walk.MESSAGE_SIZE) is not None, TIMEOUT,
                        "the installation or the overwrite question")
        if wizard.state == walk.CHOOSE_PATH:
            wizard.wait_window("message", TIMEOUT)
            wizard.settle()
            wizard.press("yes")
        wizard.wait_state(walk.FINAL, TIMEOUT)
        wizard.settle()

        aside = self.set_aside()
        self.assertEqual(len(aside), 1, f"one folder set aside: {aside}")
        folder = os.path.join(self.tiles, aside[0])
        with open(os.path.join(folder, "kafle.txt"), encoding="utf-8") as earlier:
            self.assertEqual(earlier.read(), "an earlier file")
        expected = (pages.interface_text(1033, KEPT_SET_ASIDE_NUMBER)
                    .replace("%s", TILES_NAME, 1).replace("%s", folder, 1)
                    .replace("\\n", " "))
        # The page may be on the screen before its texts are painted.
        wizard.xdotool("mousemove", "0", "0")
        deadline = time.monotonic() + TIMEOUT
        while True:
            picture = wizard.grab()
            read = pages.read_text(picture, KEPT_TEXT, lines=6)
            if (pages.similarity(read, expected) >= 0.85 and pages.names_alike(read, aside[0]) or
                    time.monotonic() > deadline):
                break
            time.sleep(0.2)
        wizard.save(picture, "final")
        self.assertGreaterEqual(pages.similarity(read, expected), 0.85,
                                f"the final page says {read!r}, not {expected!r}")
        self.assertTrue(pages.names_alike(read, aside[0]),
                        f"the final page does not name {aside[0]}: {read!r}")
        self.assertTrue(pages.names(read, TILES_NAME), read)
        message = pages.read_text(picture, FINAL_TEXT)
        self.assertGreaterEqual(
            pages.similarity(message, pages.interface_text(1033, FINAL_TEXT_NUMBER)), 0.85,
            f"the final page's message reads {message!r}")
        self.assertEqual(wizard.press_until_exit("next", TIMEOUT), 0, wizard.output())


if __name__ == "__main__":
    unittest.main()
