"""The final page names every folder the installation set aside, where it can be read, and draws
nothing over its other parts: the real wizard under Xvfb, walked by the real pointer, on demo
machines whose database folders (one, two or all three of the sample catalogue's, or all three
twice over) hold the backup folder of an ended installation with a plan that cannot be followed
(damaged) and one of the database's earlier files, in English, German and Polish.

Each installation succeeds and sets those folders aside with the file in them. The final page,
read back by OCR, names each folder (scrolled to when the page cannot show them all at once) with
its database and the text that says what to do with it (text 332 of the table); its message
still reads as it should, and the site link, the thank-you line and the logo below are drawn as
on the final page of a run that kept nothing (the reference picture). Finish ends the wizard
with 0.

Screenshots are kept under DBI_SCREENSHOT_DIR (default: the build tree's e2e-screenshots
folder), in kept-folder-<language>-<count>."""
import os
import shutil
import sys
import time
import unittest

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import page_pictures as pages  # noqa: E402
import wizard_walk as walk  # noqa: E402

PROGRAM, SHOTS = walk.TESTED_PROGRAM, walk.TESTED_SHOTS
# Seconds for a page to show or the installation to end: generous, for a loaded machine.
TIMEOUT = 120

LANGUAGES = (1033, 1031, 1045)
# One, two and three databases with a folder kept; then two folders for each, more than the page
# shows at once.
FOLDER_COUNTS = (1, 2, 3, 6)
FINAL_TEXT_NUMBER = 77
THANK_YOU_NUMBER = 285
KEPT_SET_ASIDE_NUMBER = 332
# The sample catalogue's databases in the order the installation takes them: the folder of
# each in the program, and the name the wizard gives it (the walls database has none of its own:
# it is called by its type's name, in the user's language).
DATABASES = (("Plytki", "Probne Plytki"), (os.path.join("dodatki", "ProbneDodatki"),
                                           "Probne Dodatki"), ("WALLS", None))

# Wizard client coordinates. The page's texts lie between its side margins; below its kept
# folders come the site link, the thank-you line and the logo, which a run that kept nothing
# draws as in the reference picture of the final page.
TEXT_LEFT, TEXT_RIGHT = 26, 634
PAGE_TOP = 44
SITE_BAND = (22, 392, 638, 412)
THANK_YOU_BOX = (TEXT_LEFT, 414, TEXT_RIGHT, 437)
LOGO_BAND = (22, 438, 638, 466)
# At most this many pixels of a band may differ from the reference (anti-aliasing): one letter
# drawn over it differs by far more.
BAND_PIXELS = 20
INK_LEVEL = 200
# The kept folders' box: from below the message down to above the site link; the wheel turns
# over its middle.
KEPT_BOTTOM = SITE_BAND[1] - 4


def missing():
    return walk.xh.missing(PROGRAM) or walk.missing_tools() or pages.missing()


def ink_runs(picture, top, bottom):
    """The runs of rows between top and bottom (exclusive) with something drawn between the
    page's text margins: (first row, last row) each."""
    grey = picture.convert("L")
    runs, start = [], None
    for y in range(top, bottom):
        row = grey.crop((TEXT_LEFT - 4, y, TEXT_RIGHT + 4, y + 1))
        inked = row.getextrema()[0] < INK_LEVEL
        if inked and start is None:
            start = y
        if not inked and start is not None:
            runs.append((start, y - 1))
            start = None
    if start is not None:
        runs.append((start, bottom - 1))
    return runs


def band_difference(picture, reference, band):
    count, _ = pages.differing_pixels(picture.crop(band), reference.crop(band))
    return count


@unittest.skipIf(missing(), missing())
class KeptFoldersOnTheFinalPage(walk.xh.SharedDisplay, unittest.TestCase):
    SCREEN = walk.SCREEN

    def plant_backups(self, env, count):
        """`count` backups of ended runs with a damaged plan, one in the folder of each
        database in turn (a second round puts a second one in each); answers the folders with
        the number of backups each holds, in the databases' order."""
        folders = {}
        for i in range(count):
            relative, _ = DATABASES[i % len(DATABASES)]
            folder = os.path.join(env["DEMO_TARGET"], relative)
            backup = os.path.join(folder, f".dbi-backup-left{i // len(DATABASES)}")
            os.makedirs(backup)
            with open(os.path.join(backup, "plan"), "w", encoding="utf-8") as plan:
                plan.write("damaged")
            with open(os.path.join(backup, "kafle.txt"), "w", encoding="utf-8") as earlier:
                earlier.write("an earlier file")
            folders[folder] = folders.get(folder, 0) + 1
        return folders

    def walk_to_final(self, wizard):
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
        # The pointer is kept off the page, so that no hover changes what it shows.
        wizard.xdotool("mousemove", "0", "0")

    def still_picture(self, wizard):
        """The window once two grabs in a row show the same (a scroll may still be running)."""
        last = wizard.grab()
        deadline = time.monotonic() + TIMEOUT
        while True:
            time.sleep(0.3)
            picture = wizard.grab()
            if list(picture.getdata()) == list(last.getdata()) or time.monotonic() > deadline:
                return picture
            last = picture

    def read_kept_box(self, wizard, box, shots_name):
        """What the kept folders' box shows from its top to its end: one OCR reading per view,
        the wheel turned down over the box between them until the view no longer changes."""
        readings, pictures = [], []
        middle = ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
        previous = None
        for view in range(12):
            picture = self.still_picture(wizard)
            part = picture.crop(box)
            if previous is not None and list(part.getdata()) == list(previous.getdata()):
                break
            previous = part
            wizard.save(picture, f"{shots_name}-view{view}")
            pictures.append(picture)
            readings.append(pages.read_text(picture, box, lines=20))
            window = wizard.windows["wizard"]
            wizard.xdotool("mousemove", "--window", window, str(middle[0]), str(middle[1]),
                           "click", "5", "click", "5")
            wizard.xdotool("mousemove", "0", "0")
        return readings, pictures

    def check_page(self, language, count):
        env = walk.own_machine(self, self.display.env, language)
        folders = self.plant_backups(env, count)
        shots = os.path.join(SHOTS, f"kept-folder-{language}-{count}")
        shutil.rmtree(shots, ignore_errors=True)
        wizard = walk.Wizard(PROGRAM, env, shots)
        self.addCleanup(wizard.stop)
        self.walk_to_final(wizard)

        kept = []
        for folder, backups in folders.items():
            aside = sorted(name for name in os.listdir(folder)
                           if name.startswith(".dbi-refused-"))
            self.assertEqual(len(aside), backups, f"folders set aside in {folder}: {aside}")
            for name in aside:
                kept.append(os.path.join(folder, name))
                with open(os.path.join(kept[-1], "kafle.txt"), encoding="utf-8") as earlier:
                    self.assertEqual(earlier.read(), "an earlier file")

        # The page may be on the screen before its texts are painted: its message is read
        # first, wherever the page puts it above the folders.
        message = pages.interface_text(language, FINAL_TEXT_NUMBER)
        deadline = time.monotonic() + TIMEOUT
        while True:
            picture = self.still_picture(wizard)
            runs = ink_runs(picture, PAGE_TOP, SITE_BAND[1])
            read = ""
            for run in runs:
                if run[1] - run[0] < 40:  # a line of text, not the picture
                    read = pages.read_text(picture, (TEXT_LEFT, run[0] - 3, TEXT_RIGHT,
                                                     run[1] + 4))
                    if pages.similarity(read, message) >= 0.85:
                        message_run = run
                        break
            if pages.similarity(read, message) >= 0.85 or time.monotonic() > deadline:
                break
        wizard.save(picture, "final")
        self.assertGreaterEqual(pages.similarity(read, message), 0.85,
                                f"the final page's message is not {message!r}: rows {runs}")

        # Nothing is drawn over the site link, the thank-you line or the logo.
        reference = Image.open(os.path.join(pages.REFERENCES, "final.png")).convert("RGB")
        for name, band in (("site link", SITE_BAND), ("logo", LOGO_BAND)):
            self.assertLessEqual(band_difference(picture, reference, band), BAND_PIXELS,
                                 f"something is drawn over the {name} (rows {band[1]} to "
                                 f"{band[3]})")
        thanks = pages.read_text(picture, THANK_YOU_BOX)
        self.assertGreaterEqual(
            pages.similarity(thanks, pages.interface_text(language, THANK_YOU_NUMBER)), 0.85,
            f"the thank-you line reads {thanks!r}")
        # The folders' text lies between the message and the site link, apart from both.
        below = [run for run in runs if run[0] > message_run[1]]
        self.assertTrue(below, f"nothing is drawn below the message: rows {runs}")
        self.assertGreater(below[0][0], message_run[1] + 2, runs)
        self.assertLess(below[-1][1], SITE_BAND[1], runs)

        # Every folder, with its database, is read in one of the box's views.
        box = (TEXT_LEFT, message_run[1] + 4, TEXT_RIGHT, KEPT_BOTTOM)
        readings, views = self.read_kept_box(wizard, box, "kept")
        for view in views:
            self.assertLessEqual(band_difference(view, reference, SITE_BAND), BAND_PIXELS,
                                 "a scrolled view draws over the site link")
        expected_text = pages.interface_text(language, KEPT_SET_ASIDE_NUMBER)
        for folder in kept:
            self.assertTrue(any(pages.names_alike(read, folder) for read in readings),
                            f"no view of the box names {folder}: {readings}")
        for _, name in DATABASES[:len(folders)]:
            if name:
                self.assertTrue(any(pages.names(read, name) for read in readings),
                                f"no view names the database {name}: {readings}")
        if len(kept) > 3:
            self.assertGreater(len(views), 1, "the box was not scrolled to the folders below")
        # The last sentence of the text of each folder, as the first view shows it.
        advice = expected_text.split("\\n")[-1]
        self.assertTrue(any(pages.similarity(read[-len(advice) - 10:], advice) >= 0.7 or
                            pages.names_alike(read, advice, 0.8) for read in readings),
                        f"no view tells what to do with the folders: {readings}")

        self.assertEqual(wizard.press_until_exit("next", TIMEOUT), 0, wizard.output())

    def test_every_kept_folder_is_named_and_nothing_is_drawn_over(self):
        for language in LANGUAGES:
            for count in FOLDER_COUNTS:
                with self.subTest(language=language, folders=count):
                    self.check_page(language, count)


if __name__ == "__main__":
    unittest.main()
