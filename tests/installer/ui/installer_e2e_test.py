"""The installer from end to end: the real program in a real window under Xvfb, on a machine of
its own (a registry store naming an installed CAD program whose files carry version resources,
a drive map, the carried sample catalogue), driven by the pointer and the keyboard.

- the whole road installs every carried database into the detected program: the tree equals
  what the 7z command unpacks from the same archives, the shared-memory progress blocks end at
  their totals, Finish ends with 0;
- Cancel asks first: No keeps the wizard, Yes ends with 2 and nothing changed;
- a folder chosen by hand that does not exist is refused, and nothing is created;
- a file typed as the folder is refused in words that call it a file, and stays as it was;
- a program's folder chosen by hand is still shown chosen after Back to the welcome page and
  Next again, and the catalogue goes into it;
- programs of older versions (their drawings rewritten in the older version, the walls in the
  legacy folders) and one whose files lie in the engine sub-folder get the catalogue where
  their version wants it, walked to the final page;
- a damaged archive (another resource bundle through DBI_RESOURCE_FILE) is reported and ends
  with 3, every file already in the program intact;
- a running CAD engine ("viru.exe") is reported on the welcome page and holds Next back until
  it has ended;
- a catalogue of some hundred megabytes (made by scripts/make_demo_catalogue.sh) shows the
  installation page with its main bar filling up through the unpacking, measured in pixels
  across screenshots, and full at the end, and its slide show moving on by its own timer;
  Tab there focuses Cancel, its one stop, seen glowing;
- the pages in German, Russian and Spanish keep their texts inside their groups.

What the windows show is checked on the screen (page_pictures.py): each page against its
reference picture, the final text and the notices read back by OCR, nothing drawn in the
margins at a page's sides. Every page is saved as a picture under DBI_SCREENSHOT_DIR (default:
the build tree's e2e-screenshots folder).

Each case has a limit of its own: past it its wizard is ended, and every failure is named the
moment it happens, so one case that fails neither holds the screen nor runs the file into the
test runner's limit."""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import wizard_walk as walk  # noqa: E402
from folder_tree import tree  # noqa: E402

SOURCE, BUILD = walk.TESTED_SOURCE, walk.TESTED_BUILD
PROGRAM, SHOTS = walk.TESTED_PROGRAM, walk.TESTED_SHOTS
RESPACK = os.path.join(BUILD, "tools", "respack")
PACKED = os.path.join(BUILD, "resources")
TIMEOUT = 180  # seconds for any one step: generous, for a loaded machine
# Every case has a limit of its own: past it, its wizard is ended, so that its waits fail at
# once and the case is named as failed, and the cases after it start on an empty screen. The
# file's limit in the test runner is above their sum.
CASE_SECONDS = 300
LONG_CASE_SECONDS = 600
# A page that has not matched its reference and has not changed for this long while its program
# waited for nothing (a program waiting for the processor on a busy machine may yet paint) is
# not going to.
STILL_SECONDS = 15

sys.path.insert(0, os.path.join(SOURCE, "tools"))
import read_progress_blocks  # noqa: E402
import page_pictures as pages  # noqa: E402

# Where each carried database lands in a program of the current layout.
DESTINATIONS = {1: "Plytki", 2: "dodatki/ProbneDodatki", 3: "WALLS"}
RED_TEXT = (0xC0, 0x40, 0x40)
# Places on the target page (wizard client coordinates). Its rows stack from the top of the
# group box's inner margins (44 below its top, under the caption, and 16 in from its sides):
# the radio button of the detected programs (20 high), their tree (22 a program; the
# demo machine has one), the radio button of the manual choice (20), the row of the path box
# and the Browse button (28); the warning sits below them.
ROWS_TOP = 95
MANUAL_RADIO = (100, ROWS_TOP + 20 + 22 + 10)
BROWSE_BUTTON = (567, ROWS_TOP + 20 + 22 + 20 + 14)
WARNING_BOX = (42, ROWS_TOP + 20 + 22 + 20 + 28, 618, 460)
# The path box's row (wizard client coordinates), and the text inside the box.
PATH_BOX = (36, 152, 462, 195)
PATH_TEXT = (42, 160, 446, 184)
# Where a click puts the caret in the path box to type there.
PATH_TYPING = (250, 172)
# What changes from run to run on the pages: on the target page the detected program's row and
# the path box (both show the scratch folder), on the installation page the slide show and the
# main bar.
TARGET_MASKS = ((36, 112, 624, 144), PATH_BOX)
SLIDE_AREA = (23, 63, 637, 378)
INSTALLATION_MASKS = (SLIDE_AREA, walk.MAIN_BAR)
# Two pictures of the slide area show different slides when their pixels differ by more than
# this on average (a slide differs from the next in most of its pixels).
SLIDE_DIFFERENCE = 12
# The slide show's period.
SLIDE_SECONDS = 8
# How often the installation page is looked at: the installation lets messages through, and so
# repaints its window, once in two seconds at most, so a look every quarter second misses no
# picture of it, and leaves the processor to the installation on a busy machine.
SAMPLE_SECONDS = 0.25
# The final page's message (wizard client coordinates) and the message window's text.
FINAL_TEXT = (26, 228, 634, 272)
NOTICE_TEXT = (90, 30, 390, 172)
FINAL_TEXT_NUMBER = 77
# The refusal of a path that names a file.
FILE_NOT_FOLDER_NUMBER = 330
# The caption of the button that finishes (Next's place in the bottom bar).
FINISH_CAPTION = (537, 479, 641, 503)
FINISH_NUMBER = 25
# The large catalogue: just large enough for the bar and the slides to be seen on their way.
# Its walls are rows of text whose decoder reads some ten megabytes a second on a fast machine,
# whatever its disk: their unpacking lasts long enough for the window to be repainted several
# times inside it (the installation lets messages through every two seconds), and longer than
# one slide of the slide show (eight seconds). Everything else is stored tiles, which only move
# bytes: enough of them for their archive copies to count on a small file system, few enough
# for a machine whose every core is busy to copy and unpack them in moments.
LARGE_MEGABYTES = 192
SLOW_MEGABYTES = 128
# Making it packs the walls' rows as slowly as they unpack, which takes minutes on a machine
# whose every core is busy: a bound for a fixture, not a measure.
MAKING_SECONDS = 1800
# A file system with room for the large catalogue or for its archive copies (the tiles stored,
# the walls' rows packed small), not for both.
SMALL_MEGABYTES = 224
MEGABYTE = 1024 * 1024


def missing():
    return (walk.xh.missing(PROGRAM, RESPACK, tools=("Xvfb", "xdotool", "7z")) or
            walk.missing_tools() or pages.missing())


def archive_password():
    """The password the engine opens its archives with, read from its source."""
    with open(os.path.join(SOURCE, "installer/engine/Myfileop_class.cpp"),
              encoding="utf-8") as source:
        text = source.read()
    match = re.search(r"GetArchivePassword\(\)\s*\{\s*return u\"([^\"]*)\"", text)
    assert match, "the engine's archive password was not found"
    return match.group(1)


def archive(n):
    return os.path.join(PACKED, f"DB{n:02d}FULL.7z")


def unpack(archive_path, folder):
    subprocess.run(["7z", "x", "-y", "-bd", "-p" + archive_password(), "-o" + folder,
                    archive_path], check=True, capture_output=True, timeout=120)


def case_seconds(seconds):
    """Gives a case a longer limit of its own than CASE_SECONDS."""
    def mark(case):
        case.case_seconds = seconds
        return case
    return mark


def with_large_catalogue(case):
    """Marks a case that installs the large catalogue: the catalogue is made before the case's
    clock starts (once for the class), and the case has the longer limit."""
    case.uses_large_catalogue = True
    return case_seconds(LONG_CASE_SECONDS)(case)


def slides_in_order(pictures):
    """The slide area of each picture of the installation page where it differs from the
    picture before: the slides shown, in order."""
    from PIL import ImageChops, ImageStat
    shown = []
    for picture in pictures:
        area = picture.crop(SLIDE_AREA)
        if shown:
            difference = ImageStat.Stat(ImageChops.difference(area, shown[-1])).mean
            if sum(difference) / len(difference) <= SLIDE_DIFFERENCE:
                continue
        shown.append(area)
    return shown


def slide_changes(shots):
    """The slide changes that pictures of the installation page, (picture, bar fill, time)
    taken in order while nothing was pressed, show, how many they must show at least, and
    the seconds they span.
    The slide timer is re-armed for one period when its tick is taken, and the installation
    lets a tick through only when it pumps messages, so a slide stays up for a period and the
    wait for the next pump at most. The window is repainted only when messages are pumped,
    so no wait for a pump is longer than the longest time between two different pictures.
    Every stretch of a period and that wait inside the pictures' span holds one change at
    least; the last may come too late for a picture."""
    if len(shots) < 2:
        return 0, 0, 0
    changed = [shots[0][2]]
    for (before, _, _), (picture, _, taken) in zip(shots, shots[1:]):
        if picture.tobytes() != before.tobytes():
            changed.append(taken)
    changed.append(shots[-1][2])
    longest_wait = max(later - earlier for earlier, later in zip(changed, changed[1:]))
    span = shots[-1][2] - shots[0][2]
    owed = int(span // (SLIDE_SECONDS + longest_wait)) - 1
    seen = len(slides_in_order([picture for picture, _, _ in shots])) - 1
    return seen, owed, round(span)


def folder_size(folder):
    return sum(os.path.getsize(os.path.join(root, name))
               for root, _, files in os.walk(folder) for name in files)


def catalogue_size():
    return sum(folder_size(os.path.join(SOURCE, "resources/catalogue", f"DB{n:02d}"))
               for n in DESTINATIONS)


@unittest.skipIf(missing(), missing())
class InstallerEndToEnd(walk.xh.SharedDisplay, unittest.TestCase):
    maxDiff = None
    SCREEN = walk.SCREEN

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.large = None
        cls.large_made = {}  # the large catalogue's files by their place in the program

    @classmethod
    def tearDownClass(cls):
        if cls.large:
            shutil.rmtree(cls.large, ignore_errors=True)

    @classmethod
    def large_catalogue(cls):
        """The resource bundle with the large catalogue, made once for the class."""
        if not cls.large:
            cls.large = tempfile.mkdtemp(prefix="dbi-e2e-catalogue-")
            made = subprocess.run(["bash", os.path.join(SOURCE, "scripts/make_demo_catalogue.sh"),
                                   "--slow", str(SLOW_MEGABYTES), "--keep-source", cls.large,
                                   str(LARGE_MEGABYTES), BUILD], check=True,
                                  capture_output=True, text=True, timeout=MAKING_SECONDS)
            cls.bundle = made.stdout.strip().splitlines()[-1]
        return cls.bundle

    def setUp(self):
        self.wizard = None
        self.wizards = []
        case = getattr(self, self._testMethodName)
        if getattr(case, "uses_large_catalogue", False):
            self.large_catalogue()
        limit = getattr(case, "case_seconds", CASE_SECONDS)
        watchdog = threading.Timer(limit, self.overrun, args=(limit,))
        watchdog.daemon = True
        watchdog.start()
        self.addCleanup(watchdog.cancel)
        self.scratch = tempfile.mkdtemp(prefix="dbi-e2e-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.machine = walk.make_machine(os.path.join(self.scratch, "machine"))
        self.target = self.machine["DEMO_TARGET"]
        self.env = dict(self.display.env, DBI_LANGUAGE_ID="1033", **self.machine)
        # The one-installer lock of its own: a developer's open wizard does not stop the test.
        self.env["DBI_RUNTIME_DIR"] = os.path.join(self.scratch, "run")
        os.makedirs(self.env["DBI_RUNTIME_DIR"])
        # The desktop's folder dialog, answered by the test (by default: cancelled).
        self.picker = os.path.join(self.scratch, "bin")
        walk.folder_picker(self.picker, None)
        self.env["PATH"] = self.picker + os.pathsep + os.environ.get("PATH", "")
        # The running CAD programs looked for are this test's own (a developer's open CAD
        # engine does not hold Next back).
        self.env["DBI_PROCESS_ANCESTOR"] = str(os.getpid())
        # Progress blocks of its own: another installer's blocks are not read, nor written.
        prefix = os.path.basename(self.scratch) + "-"
        self.env["DBI_SHARED_MEMORY_PREFIX"] = prefix
        self.blocks = {"update_name": prefix + "CAD_UpdateProgress",
                       "install_name": prefix + "CAD_DbInstall"}
        for name in self.blocks.values():
            self.addCleanup(lambda path: os.path.exists(path) and os.unlink(path),
                            os.path.join(read_progress_blocks.SHM, name))

    def overrun(self, limit):
        """The case ran past its limit: its wizards are ended, which fails its waits, and
        whatever fails from then on is told as the limit (see LimitTellingResult)."""
        self.ended_by_limit = limit
        print(f"\n{self.id()}: still running after its limit of {limit} s; its wizard is "
              "ended", file=sys.stderr, flush=True)
        for wizard in list(self.wizards):
            wizard.kill()

    def run(self, result=None):
        self.ended_by_limit = None
        return super().run(result if result is None else LimitTellingResult(result, self))

    def start(self, name, **extra):
        """Starts a wizard for the case (ending the one it started before) and waits for its
        welcome page."""
        if self.wizard:
            self.wizard.stop()
        env = dict(self.env, **extra)
        shots = os.path.join(SHOTS, name)
        shutil.rmtree(shots, ignore_errors=True)  # only this run's pictures
        self.wizard = walk.Wizard(PROGRAM, env, shots)
        self.wizards.append(self.wizard)
        self.addCleanup(self.wizard.stop)
        self.wizard.start()
        self.wizard.wait_window("wizard", TIMEOUT)
        self.wizard.wait_state(walk.WELCOME, TIMEOUT)
        self.wizard.settle()
        return self.wizard

    def look(self, name, reference=None, masks=(), kind="wizard"):
        """A screenshot with the pointer away from the window (no button hovered), checked
        against the page's reference picture when one is named, and, for a wizard page, for
        anything drawn in the margins at its sides; answers the picture."""
        wizard = self.wizard
        wizard.xdotool("mousemove", "0", "0")
        wizard.settle()
        # A busy machine may still be painting the page when the program has gone quiet.
        if reference:
            self.on_screen(reference, masks, kind)
        else:
            self.painted(kind)
        picture = wizard.screenshot(name, kind)
        if reference:
            self.assertIsNone(pages.compare_with_reference(picture, reference, masks,
                                                           wizard.shots))
        if kind == "wizard":
            self.assertIsNone(pages.drawn_in_margins(picture),
                              f"{name}: drawn in the margins at the page's sides")
        return picture

    def painted(self, kind="wizard", timeout=TIMEOUT):
        """Waits until the window shows a painted page: more than one colour (a window mapped
        before its first paint, or uncovered before its repaint, is black on the X server)
        and, for a wizard page, nothing in the margins at its sides; answers the last picture
        (the caller's checks say what is wrong when the time ran out)."""
        deadline = time.monotonic() + timeout
        while True:
            picture = self.wizard.grab(kind)
            low, high = picture.convert("L").getextrema()
            if low < high and (kind != "wizard" or pages.drawn_in_margins(picture) is None):
                return picture
            if time.monotonic() >= deadline or self.wizard.process.poll() is not None:
                return picture
            time.sleep(0.05)

    def on_screen(self, reference, masks=(), kind="wizard", timeout=TIMEOUT):
        """Waits until the window shows the page of the reference picture; answers the
        picture then, or None when the time ran out, the program ended or the window stayed
        the same for STILL_SECONDS showing something else while the program had nothing to
        do."""
        if not os.path.exists(os.path.join(pages.REFERENCES, reference + ".png")):
            return self.wizard.grab(kind)  # the caller's comparison says what is missing
        deadline = time.monotonic() + timeout
        last, since = None, time.monotonic()
        while True:
            picture = self.wizard.grab(kind)
            if pages.compare_with_reference(picture, reference, masks) is None:
                return picture
            now = time.monotonic()
            shown = pages.masked(picture, masks).tobytes()
            if shown != last or walk.xh.is_working(self.wizard.process.pid):
                last, since = shown, now
            if (now >= deadline or now - since >= STILL_SECONDS or
                    self.wizard.process.poll() is not None):
                return None
            time.sleep(0.05)

    def older_copies(self):
        """An older copy of the sample catalogue in the program: every file but the program's
        own a line longer. Answers the program's tree."""
        for n, destination in DESTINATIONS.items():
            unpack(archive(n), os.path.join(self.target, destination))
        for root, _, files in os.walk(self.target):
            for name in files:
                if not name.endswith((".exe", ".dll")):
                    with open(os.path.join(root, name), "ab") as old:
                        old.write(b"\nan older copy\n")
        return tree(self.target)

    def question(self, name, reference=None):
        """Waits for the message window and looks at it; answers the picture."""
        self.wizard.wait_window("message", TIMEOUT)
        return self.look(name, reference, kind="message")

    def to_target_page(self, welcome="welcome", target="target"):
        wizard = self.wizard
        self.look("welcome", welcome)
        wizard.press_until("next", walk.CHOOSE_PATH, TIMEOUT)
        wizard.settle()
        self.look("target", target, TARGET_MASKS)

    def final_page(self, language_id=1033):
        """The final page against its reference; its text and the Finish caption read back
        are the table's texts in the wizard's language."""
        wizard = self.wizard
        wizard.wait_state(walk.FINAL, TIMEOUT)
        wizard.settle()
        picture = self.look("final", "final" if language_id == 1033 else None)
        for box, number in ((FINAL_TEXT, FINAL_TEXT_NUMBER), (FINISH_CAPTION, FINISH_NUMBER)):
            expected = pages.interface_text(language_id, number)
            read = pages.read_text(picture, box)
            self.assertGreaterEqual(pages.similarity(read, expected), 0.85,
                                    f"the final page says {read!r}, not {expected!r}")

    def cancel_with_yes(self, question="leave-question"):
        wizard = self.wizard
        wizard.press("cancel")
        wizard.wait_window("message", TIMEOUT)
        wizard.settle()
        self.look("leave-question", question, kind="message")
        wizard.press("yes")
        return wizard.wait_exit(TIMEOUT)

    def test_the_whole_road_installs_every_database_into_the_detected_program(self):
        before = tree(self.target)
        wizard = self.start("happy-path")
        self.to_target_page()
        wizard.press("next")
        wizard.wait_for(lambda: wizard.state in (walk.INSTALL, walk.FINAL), TIMEOUT,
                        "the installation")
        wizard.screenshot_in_state(walk.INSTALL, "installation")  # the catalogue is small
        self.final_page()

        # The blocks as another process reads them, before the installer ends.
        progress = read_progress_blocks.read_progress(**self.blocks)
        required = catalogue_size()
        scale = required * 5 // 3
        self.assertEqual(progress["total"], scale, progress)
        self.assertEqual(progress["done"], scale * 2 // 5 + required, progress)
        self.assertLessEqual(abs(progress["done"] - progress["total"]), 1, progress)
        self.assertGreaterEqual(progress["percent"], 99, progress)

        self.assertEqual(wizard.press_until_exit("next", TIMEOUT), 0, wizard.output())

        reference = os.path.join(self.scratch, "reference")
        os.makedirs(reference)
        for n, destination in DESTINATIONS.items():
            unpack(archive(n), os.path.join(reference, destination))
        expected = dict(tree(reference))
        expected.update(before)
        self.assertEqual(tree(self.target), expected)

    def test_cancel_asks_and_yes_ends_with_2_changing_nothing(self):
        before = tree(self.scratch)
        wizard = self.start("cancel")
        self.to_target_page()
        wizard.press("cancel")
        wizard.wait_window("message", TIMEOUT)
        wizard.settle()
        wizard.screenshot("leave-question", "message")
        wizard.press("no")
        wizard.wait_no_window("message", TIMEOUT)
        self.assertIsNone(wizard.process.poll(), "No keeps the wizard")
        self.assertEqual(wizard.state, walk.CHOOSE_PATH)
        self.assertEqual(self.cancel_with_yes(), 2, wizard.output())
        after = tree(self.scratch)
        # Every start places the libraries, turns the screen saver's value off and takes the
        # one-installer lock in its runtime folder; beyond those nothing on the machine changes.
        started = ("machine/temp/", "machine/system32/", "machine/registry/user.reg", "run/")
        for tree_of in (before, after):
            for path in [p for p in tree_of if p.startswith(started)]:
                del tree_of[path]
        self.assertEqual(after, before)

    def test_a_folder_chosen_by_hand_that_does_not_exist_is_refused(self):
        # Longer than the notice is wide: the path always wraps, at a place that moves with
        # the scratch folder's random name.
        nowhere = os.path.join(self.scratch, "no such program", "in this folder") + "/"
        walk.folder_picker(self.picker, nowhere)
        wizard = self.start("manual-folder")
        self.to_target_page()
        wizard.click("wizard", *MANUAL_RADIO)
        wizard.settle()
        wizard.click("wizard", *BROWSE_BUTTON)
        # The folder dialog runs as a process of its own: the warning shows once it answered.
        deadline = time.monotonic() + TIMEOUT
        while (walk.count_colour(wizard.grab(), RED_TEXT, 30, WARNING_BOX) <= 50 and
               time.monotonic() < deadline):
            time.sleep(0.1)
        wizard.settle()
        shot = wizard.screenshot("manual-folder-warning")
        self.assertGreater(walk.count_colour(shot, RED_TEXT, 30, WARNING_BOX), 50,
                           "the warning says the folder is no program's folder")
        wizard.press("next")
        wizard.wait_window("message", TIMEOUT)
        wizard.settle()
        self.look("refusal", kind="message")
        # OCR may misread the slashes between the words, or a letter of them: the reading is
        # taken by likeness, once the notice's text is on the screen.
        folder = ("no such program", "in this folder")
        named = lambda read: all(pages.names_alike(read, words) for words in folder)  # noqa: E731
        notice, read = pages.read_until(lambda: wizard.grab("message"), NOTICE_TEXT, named,
                                        TIMEOUT, lines=4)
        wizard.save(notice, "refusal-read")
        for words in folder:
            self.assertTrue(pages.names_alike(read, words),
                            f"the refusal names the folder chosen: {read!r}")
        wizard.press("ok")
        wizard.wait_no_window("message", TIMEOUT)
        self.assertEqual(wizard.state, walk.CHOOSE_PATH, "the wizard stays on the target page")
        self.assertFalse(os.path.exists(nowhere))
        self.assertEqual(self.cancel_with_yes(), 2)
        self.assertFalse(os.path.exists(nowhere))

    def test_a_file_typed_as_the_folder_is_refused_as_a_file(self):
        afile = os.path.join(self.scratch, "afile")
        with open(afile, "w", encoding="utf-8") as file:
            file.write("not a folder")
        wizard = self.start("file-as-folder")
        self.to_target_page()
        wizard.click("wizard", *MANUAL_RADIO)
        wizard.settle()
        wizard.click("wizard", *PATH_TYPING)
        wizard.key("ctrl+a", "BackSpace")
        wizard.type_text(afile)
        wizard.press("next")
        wizard.wait_window("message", TIMEOUT)
        wizard.settle()
        # The reason in the user's words, then the path: OCR may misread a letter of either.
        reason = pages.interface_text(1033, FILE_NOT_FOLDER_NUMBER).split("\\n")[0]
        said = lambda read: (pages.names_alike(read, reason) and  # noqa: E731
                             pages.names_alike(read, "afile"))
        notice, read = pages.read_until(lambda: wizard.grab("message"), NOTICE_TEXT, said,
                                        TIMEOUT, lines=4)
        wizard.save(notice, "refusal-read")
        self.assertTrue(pages.names_alike(read, reason), f"the notice says why: {read!r}")
        self.assertTrue(pages.names_alike(read, "afile"), f"the notice names it: {read!r}")
        self.assertNotIn("afile/", "".join(read.split()),
                         f"the file is not shown as a folder: {read!r}")
        missing_folder = pages.interface_text(1033, 317).split("\\n")[0]
        self.assertFalse(pages.names_alike(read, missing_folder),
                         f"the notice does not call the file a missing folder: {read!r}")
        wizard.press("ok")
        wizard.wait_no_window("message", TIMEOUT)
        self.assertEqual(wizard.state, walk.CHOOSE_PATH, "the wizard stays on the target page")
        self.assertEqual(self.cancel_with_yes(), 2)
        with open(afile, encoding="utf-8") as file:
            self.assertEqual(file.read(), "not a folder")

    def test_a_folder_chosen_by_hand_stays_chosen_after_back_and_gets_the_catalogue(self):
        """Another program's folder, chosen with Browse; Back to the welcome page and Next
        again show the target page as it was left, and Install puts the catalogue there."""
        chosen = os.path.join(self.scratch, "Hand CAD") + "/"
        shutil.copytree(self.target, chosen)
        walk.folder_picker(self.picker, chosen)
        program_before, chosen_before = tree(self.target), tree(chosen)
        wizard = self.start("manual-folder-kept")
        self.to_target_page()
        wizard.click("wizard", *MANUAL_RADIO)
        wizard.settle()
        empty = wizard.grab().crop(PATH_BOX)
        wizard.click("wizard", *BROWSE_BUTTON)
        # The folder dialog runs as a process of its own: the path box changes once it answered.
        deadline = time.monotonic() + TIMEOUT
        while (wizard.grab().crop(PATH_BOX).tobytes() == empty.tobytes() and
               time.monotonic() < deadline and wizard.process.poll() is None):
            time.sleep(0.1)
        left = self.look("manual-folder-chosen")
        read = pages.read_text(left, PATH_TEXT)
        # The run's scratch folder and the chosen folder's name tell it from any other folder
        # (the detected program's lies in the same scratch folder); a misread of the shared
        # temporary folder before them says nothing.
        self.assertTrue(pages.shows_path(read, chosen),
                        f"the path box shows the folder: {read!r}")
        self.assertLessEqual(walk.count_colour(left, RED_TEXT, 30, WARNING_BOX), 50,
                             "a program's folder is taken without a warning")

        wizard.press("back")
        wizard.wait_state(walk.WELCOME, TIMEOUT)
        self.look("welcome-after-back", "welcome")
        wizard.press_until("next", walk.CHOOSE_PATH, TIMEOUT)
        back = self.look("manual-folder-after-back")
        read = pages.read_text(back, PATH_TEXT)
        self.assertTrue(pages.shows_path(read, chosen),
                        f"the path box still shows it: {read!r}")
        differing, _ = pages.differing_pixels(back, left)
        self.assertLessEqual(differing, pages.DIFFERING_PIXELS,
                             "the page shows the choice as it was left (its radio buttons, the "
                             "path, no warning)")

        wizard.press("next")
        self.final_page()
        self.assertEqual(wizard.press_until_exit("next", TIMEOUT), 0, wizard.output())
        self.assertEqual(tree(self.target), program_before, "the detected program is untouched")
        reference = os.path.join(self.scratch, "reference")
        for n, destination in DESTINATIONS.items():
            unpack(archive(n), os.path.join(reference, destination))
        expected = dict(chosen_before)
        expected.update(tree(reference))
        self.assertEqual(tree(chosen), expected, "the catalogue is in the folder chosen")

    @case_seconds(LONG_CASE_SECONDS)
    def test_older_programs_get_the_catalogue_in_their_own_layout(self):
        """Programs whose tiles library ("kafle.dll") is older, or lies in the engine
        sub-folder, each walked to the final page: where the walls go, and the drawings
        rewritten in the older version for a program older than version 2.0.6."""
        drawings = os.path.join(self.scratch, "drawings")
        os.makedirs(drawings)
        encoder = os.path.join(SOURCE, "tools", "dwx_reference.py")
        subprocess.run(["/usr/bin/python3", encoder, "seeds", drawings], check=True,
                       capture_output=True, timeout=120)
        subprocess.run(["/usr/bin/python3", encoder, "convert",
                        os.path.join(drawings, "v204.dwx"), os.path.join(drawings, "c203.dwx"),
                        "203"], check=True, capture_output=True, timeout=120)
        drawing = {}
        for version in ("v204", "c203"):
            with open(os.path.join(drawings, version + ".dwx"), "rb") as data:
                drawing[version] = data.read()
        bundle, second = self.second_tiles_bundle({"plan.dwx": drawing["v204"]})
        drawing_path = "Plytki/DrugiePlytki/plan.dwx"
        # (kind, version of its kafle.dll, the folder of its files, where the walls go,
        # what the drawing is once installed)
        kinds = (("old", "2.0.5.0", "", "WALLS", "c203"),
                 ("legacy", "2.0.4.0", "", "WALLS/DB03FULL", "c203"),
                 ("engine-folder", None, "V3_I6x86", "WALLS", "v204"))
        for kind, version, files, walls, drawn in kinds:
            with self.subTest(program=kind):
                machine = walk.make_machine(os.path.join(self.scratch, kind))
                program = machine["DEMO_TARGET"]
                self.lay_out_program(machine, version, files)
                before = tree(program)
                wizard = self.start(f"program-{kind}", DBI_RESOURCE_FILE=bundle, **machine)
                try:
                    self.to_target_page(welcome=None)
                    wizard.press("next")
                    self.final_page()
                    self.assertEqual(wizard.press_until_exit("next", TIMEOUT), 0,
                                     wizard.output())
                finally:
                    wizard.stop()
                reference = os.path.join(self.scratch, f"reference-{kind}")
                for n, destination in {**DESTINATIONS, 3: walls}.items():
                    unpack(archive(n), os.path.join(reference, destination))
                unpack(second, os.path.join(reference, DESTINATIONS[1]))
                expected = dict(before)
                expected.update(tree(reference))
                expected[drawing_path] = hashlib.sha256(drawing[drawn]).hexdigest()
                self.assertEqual(tree(program), expected)

    def lay_out_program(self, machine, version, files):
        """Gives the machine's program a kafle.dll of the version (when given) and moves its
        files into the sub-folder `files` (when given), where the registry then names it."""
        program = machine["DEMO_TARGET"]
        if version:
            subprocess.run(["bash", os.path.join(SOURCE, "tools", "make_pe_fixtures.sh"),
                            "--version", version, os.path.join(program, "kafle.dll")],
                           check=True, capture_output=True, timeout=120)
        if files:
            inner = os.path.join(program, files)
            os.makedirs(inner)
            for name in os.listdir(program):
                if name != files:
                    os.rename(os.path.join(program, name), os.path.join(inner, name))
            with open(machine["DBI_REGISTRY_USER"], encoding="utf-8") as hive:
                text = hive.read()
            named = f'"runfrom"="{program}"'
            self.assertIn(named, text)
            with open(machine["DBI_REGISTRY_USER"], "w", encoding="utf-8") as hive:
                hive.write(text.replace(named, f'"runfrom"="{inner}/"'))

    def test_a_damaged_archive_is_reported_and_ends_with_3_leaving_old_files_intact(self):
        # An older copy of the catalogue already in the program, and a bundle whose second
        # archive is damaged in the middle of its data.
        before = self.older_copies()
        bundle = self.damaged_bundle(2)

        wizard = self.start("damaged-archive", DBI_RESOURCE_FILE=bundle)
        self.to_target_page()
        wizard.press("next")
        self.question("overwrite-question", "overwrite-question")
        self.assertNotIn(walk.INSTALL, wizard.states, "the older copies are named first")
        wizard.press("yes")
        wizard.wait_state(walk.INSTALL, TIMEOUT)
        wizard.settle()  # the question is closed before the installation starts
        wizard.wait_window("message", TIMEOUT)
        wizard.settle()
        notice = self.look("failure", kind="message")
        wizard.screenshot("installation-page-behind-the-failure")
        read = pages.read_text(notice, NOTICE_TEXT, lines=6)
        self.assertRegex(read, r"(?i)install", "the notice says the installation failed")
        # The notice names the database and the cause, and nothing of the log file's lines.
        self.assertIn("Probne Dodatki", read)
        self.assertRegex(read, r"(?i)damaged")
        for log_only in ("dbi-e2e-", "/temp/", "Rozpakowanie", "Data error"):
            self.assertNotIn(log_only, read)
        self.assertNotRegex(read, r"\d\d:\d\d:\d\d")
        self.assertNotIn(walk.FINAL, wizard.states)
        wizard.press("ok")
        self.assertEqual(wizard.wait_exit(TIMEOUT), 3, wizard.output())
        self.assertNotIn(walk.FINAL, wizard.states)
        # Databases are installed one by one: the damaged one keeps every old file, the others
        # hold either their old copy or the whole new one, and nothing half-written is left.
        reference = os.path.join(self.scratch, "reference")
        for n, destination in DESTINATIONS.items():
            unpack(archive(n), os.path.join(reference, destination))
        new = tree(reference)
        after = tree(self.target)
        self.assertEqual(set(after), set(before), "no file lost, none left over")
        damaged = DESTINATIONS[2] + "/"
        for path, digest in after.items():
            if path.startswith(damaged):
                self.assertEqual(digest, before[path], path)
            else:
                self.assertIn(digest, (before[path], new.get(path)), path)

    def damaged_bundle(self, n):
        damaged = os.path.join(self.scratch, f"DB{n:02d}FULL.7z")
        with open(archive(n), "rb") as good:
            data = bytearray(good.read())
        # The packed data right after the signature header: the archive still opens and lists
        # its items, but every item fails its check while it is unpacked.
        for i in range(40, 56):
            data[i] ^= 0x5A
        with open(damaged, "wb") as bad:
            bad.write(data)
        manifest = os.path.join(self.scratch, "damaged.manifest")
        with open(os.path.join(PACKED, "catalogue.manifest"), encoding="utf-8") as lines, \
                open(manifest, "w", encoding="utf-8") as out:
            for line in lines:
                parts = line.split(None, 2)
                if len(parts) == 3 and parts[0].upper() == f"DB{n:02d}FULL":
                    line = f"{parts[0]} {parts[1]} {damaged}\n"
                out.write(line)
        bundle = os.path.join(self.scratch, "damaged.bundle")
        open(bundle, "wb").close()
        subprocess.run([RESPACK, bundle, manifest], check=True, capture_output=True,
                       timeout=120)
        return bundle

    def test_a_running_cad_engine_is_reported_and_waited_for(self):
        engine = os.path.join(self.scratch, "viru.exe")
        shutil.copy(shutil.which("sleep"), engine)
        running = subprocess.Popen([engine, "600"])
        self.addCleanup(lambda: running.poll() is None and running.kill())
        wizard = self.start("running-engine")
        # The wizard looks for running CAD programs on a timer: the request shows once it ran.
        deadline = time.monotonic() + TIMEOUT
        while walk.count_colour(wizard.grab(), RED_TEXT, 30) <= 200 and time.monotonic() < deadline:
            time.sleep(0.1)
        shot = self.look("welcome-engine-running", "welcome-engine-running")
        self.assertGreater(walk.count_colour(shot, RED_TEXT, 30), 200,
                           "the request to close the CAD programs is shown")
        wizard.press("next")
        # The press is dealt with, then Next is given time to go on wrongly.
        wizard.settle()
        time.sleep(1.5)
        self.assertEqual(wizard.state, walk.WELCOME, "Next waits while the engine runs")

        running.kill()
        running.wait(timeout=30)
        deadline = time.monotonic() + TIMEOUT
        while walk.count_colour(wizard.grab(), RED_TEXT, 30) >= 50:
            self.assertLess(time.monotonic(), deadline, "the request stays after the end")
            time.sleep(0.5)
        self.look("welcome-engine-ended", "welcome")
        wizard.press_until("next", walk.CHOOSE_PATH, TIMEOUT)
        wizard.settle()
        self.look("target", "target", TARGET_MASKS)
        self.assertEqual(self.cancel_with_yes(), 2)

    def bar_and_progress_until(self, done):
        """Samples the main bar and the slide on the screen while the installation page
        shows, and the "CAD_UpdateProgress" block beside it, until done() holds or the program
        ended: [(picture, fill, time taken)] and the percents read."""
        wizard = self.wizard
        shots, percents = [], []
        while not done() and wizard.process.poll() is None:
            started = time.monotonic()
            try:
                picture = wizard.grab()
            except walk.WalkError:
                break  # the window went as the program ended
            taken = (started + time.monotonic()) / 2
            if pages.compare_with_reference(picture, "installation", INSTALLATION_MASKS) is None:
                shots.append((picture, walk.bar_fill(picture), taken))
            try:
                percents.append(read_progress_blocks.read_progress(**self.blocks)["percent"])
            except (OSError, ValueError):
                pass
            time.sleep(SAMPLE_SECONDS)
        return shots, percents

    @with_large_catalogue
    def test_a_large_catalogue_over_older_copies_asks_and_goes_on_after_cancel_answered_no(self):
        """The overwrite question is answered from the keyboard first (its focused Cancel: the
        wizard stays on the target page and installs nothing), then by the pointer (OK); Cancel
        on the installation page is answered from the keyboard too (its focused No), after the
        earlier question's OK had the focus."""
        before = self.older_copies()
        wizard = self.start("large-catalogue", DBI_RESOURCE_FILE=self.large_catalogue())
        self.to_target_page()
        wizard.press("next")
        self.question("overwrite-question", "overwrite-question")
        wizard.key_in("message", "Return")
        wizard.wait_no_window("message", TIMEOUT)
        wizard.settle()
        self.assertEqual(wizard.state, walk.CHOOSE_PATH, "Enter answers the question Cancel")
        self.assertNotIn(walk.INSTALL, wizard.states)
        self.assertEqual(tree(self.target), before)

        wizard.press("next")
        self.question("overwrite-question-again", "overwrite-question")
        wizard.press("yes")
        self.assertIsNotNone(self.on_screen("installation", INSTALLATION_MASKS),
                             "the installation page is shown")
        wizard.press("cancel")
        shots, percents = self.bar_and_progress_until(
            lambda: wizard.find_window(walk.MESSAGE_SIZE) is not None)
        self.question("leave-question-while-installing", "leave-question")
        wizard.key_in("message", "Return")
        wizard.wait_no_window("message", TIMEOUT)
        more, more_percents = self.bar_and_progress_until(
            lambda: self.wizard.process.poll() is not None or
            pages.compare_with_reference(wizard.grab(), "final") is None)
        # The slides kept changing while the question was shown; each stretch of pictures is
        # held to its own span.
        changes = [slide_changes(stretch) for stretch in (shots, more)]
        shots += more
        percents += more_percents
        self.assertIsNone(wizard.process.poll(), "Enter answered the question No, yet "
                          f"{wizard.how_it_ended()}\n{wizard.output()}")

        fills = [filled for _, filled, _ in shots]
        full = walk.MAIN_BAR[2] - walk.MAIN_BAR[0]
        self.assertEqual(fills, sorted(fills), "the bar only grows")
        # The bar's steps, in pixels: the archive copies fill the first two fifths, then each
        # database's unpacking its share by size, the walls' last. The walls' rows take seconds
        # to decode on any machine, so the bar is seen inside their step several times; a bar
        # that moved only when a step ended would show its ends alone.
        walls_start = full * (self.large_scale() - self.large_sizes()[3]) // self.large_scale()
        inside = sorted({fill for fill in fills if walls_start + 1 < fill < full - 1})
        self.assertGreaterEqual(len(inside), 3, f"the bar is seen inside the walls' step, from "
                                f"{walls_start} to {full} pixels: {fills}")
        # The bar is full only while the steps after the unpacking run, a moment on a quiet
        # machine, and a busy one may go to the final page before a picture catches it: the last
        # picture shows the bar at most full and inside the walls' step, the last of the bar.
        self.assertTrue(walls_start < fills[-1] <= full,
                        f"the last picture shows the bar in its last step: {fills}")
        # The slides change by their own timer through the installation, while nothing is
        # pressed: the pictures of the page show one slide after another (the installation
        # lasts one slide at least on a fast machine, several on a busy one), and as many
        # changes as the time the pictures span holds, however long the installation lasted.
        shown = slides_in_order([picture for picture, _, _ in shots])
        self.assertGreaterEqual(len(shown), 2, f"the slide show moves on by itself: {len(shown)} "
                                "slides seen through the installation")
        seen = sum(counted for counted, _, _ in changes)
        owed = sum(max(0, at_least) for _, at_least, _ in changes)
        self.assertGreaterEqual(seen, owed, "the slide show keeps moving on: (changes seen, "
                                f"owed, seconds spanned) before and after the question: {changes}")
        for n, picture in enumerate(shown, 1):
            picture.save(os.path.join(wizard.shots, f"slide-{n}.png"))
        unpacking = [p for p in percents if 0 < p < 100]
        self.assertGreaterEqual(len(set(unpacking)), 3, f"the percent grows: {percents}")
        self.assertEqual(unpacking, sorted(unpacking), f"the percent only grows: {percents}")
        shots[-1][0].save(os.path.join(wizard.shots, "installation-last.png"))
        self.final_page()
        self.assertEqual(wizard.press_until_exit("next", TIMEOUT), 0, wizard.output())
        self.assertEqual(tree(self.target), self.installed_tree(large=True))

    @with_large_catalogue
    def test_cancel_while_installing_answered_yes_ends_with_2_at_once(self):
        before = self.older_copies()
        wizard = self.start("large-catalogue-cancelled",
                            DBI_RESOURCE_FILE=self.large_catalogue())
        self.to_target_page()
        wizard.press("next")
        self.question("overwrite-question", "overwrite-question")
        wizard.press("yes")
        self.assertIsNotNone(self.on_screen("installation", INSTALLATION_MASKS),
                             "the installation page is shown")
        self.every_tab_focuses_cancel_alone()
        wizard.press("cancel")
        self.question("leave-question-while-installing", "leave-question")
        wizard.press("yes")
        self.assertEqual(wizard.wait_exit(TIMEOUT), 2, wizard.output())
        self.assertNotIn(walk.FINAL, wizard.states, "Yes ends the installation at once")
        # Every older file is still there, either as it was or as the new copy whole.
        new = self.installed_tree(large=True)
        after = tree(self.target)
        for path, digest in before.items():
            self.assertIn(after.get(path), (digest, new.get(path)), path)

    def every_tab_focuses_cancel_alone(self):
        """On the installation page Cancel is the one Tab stop: after each of two Tabs it is
        seen glowing with the focus, while the page is still shown."""
        wizard = self.wizard
        window = wizard.windows["wizard"]
        wizard.xdotool("windowfocus", "--sync", window, check=False)
        for press in (1, 2):
            wizard.key("Tab")
            deadline = time.monotonic() + TIMEOUT
            while True:
                picture = wizard.grab()
                lit = walk.focus_glow(picture, walk.button_box(picture, "cancel"))
                if lit >= walk.FOCUS_GLOWING or time.monotonic() > deadline:
                    break
                time.sleep(0.05)
            wizard.save(picture, f"installation-tab-{press}")
            self.assertGreaterEqual(lit, walk.FOCUS_GLOWING,
                                    f"Tab {press} on the installation page focuses Cancel")
            self.assertEqual(wizard.state, walk.INSTALL, "the installation page is still shown")

    @with_large_catalogue
    def test_a_catalogue_that_fits_only_without_its_archive_copies_is_refused_unwritten(self):
        """A file system holding the temporary folder and the program, with room for the
        large catalogue or its archive copies but not both."""
        bundle = self.large_catalogue()
        small = os.path.join(self.scratch, "small")
        os.makedirs(small)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={SMALL_MEGABYTES}m",
                                  "tmpfs", small], capture_output=True, text=True)
        if mounted.returncode != 0:
            self.skipTest(f"no file system of our own can be mounted: {mounted.stderr.strip()}")
        self.addCleanup(subprocess.run, ["umount", "-l", small], capture_output=True)
        machine = walk.make_machine(os.path.join(small, "machine"))
        self.env.update(machine)
        self.target = machine["DEMO_TARGET"]
        before = tree(self.target)
        wizard = self.start("small-file-system", DBI_RESOURCE_FILE=bundle)
        self.to_target_page()
        wizard.press("next")
        notice = self.question("not-enough-space")
        read = pages.read_text(notice, NOTICE_TEXT, lines=6)
        said = re.search(r"([\d,.]+) MB needed, ([\d,.]+) MB free", read)
        self.assertIsNotNone(said, f"the notice names the megabytes: {read!r}")
        needed_said, free_said = (int(re.sub(r"[,.]", "", n)) for n in said.groups())
        self.assertIn(needed_said, range(LARGE_MEGABYTES, LARGE_MEGABYTES + 3), read)
        # What was free once the archive copies were made (the program's machine takes a few).
        packed = os.path.join(self.large, "packed")
        copies = sum(os.path.getsize(os.path.join(packed, name)) for name in os.listdir(packed)
                     if name.endswith("FULL.7z")) // MEGABYTE
        self.assertLess(SMALL_MEGABYTES - copies, LARGE_MEGABYTES, "the copies leave too little")
        self.assertIn(free_said, range(SMALL_MEGABYTES - copies - 20,
                                       SMALL_MEGABYTES - copies + 1), read)
        self.assertTrue(pages.names(read, self.target.rstrip("/").split("/")[-1]), read)
        wizard.press("ok")
        self.assertEqual(wizard.wait_exit(TIMEOUT), 3, wizard.output())
        self.assertEqual(tree(self.target), before, "nothing was written below the program")

    def test_two_databases_of_one_type_are_both_installed(self):
        bundle, second = self.second_tiles_bundle()
        before = tree(self.target)
        wizard = self.start("two-tiles-databases", DBI_RESOURCE_FILE=bundle)
        self.to_target_page(welcome=None)
        wizard.press("next")
        self.final_page()
        self.assertEqual(wizard.press_until_exit("next", TIMEOUT), 0, wizard.output())
        reference = os.path.join(self.scratch, "reference")
        for n, destination in DESTINATIONS.items():
            unpack(archive(n), os.path.join(reference, destination))
        unpack(second, os.path.join(reference, DESTINATIONS[1]))
        expected = dict(before)
        expected.update(tree(reference))
        self.assertEqual(tree(self.target), expected)

    def second_tiles_bundle(self, drawings=None):
        """The carried catalogue and a second tiles database of another name, holding the
        drawings (name -> bytes) too when given: the bundle and the second one's archive."""
        source = os.path.join(self.scratch, "second")
        name = "DrugiePlytki"
        os.makedirs(os.path.join(source, name))
        files = {f"{name}/kafle.txt": b"second tiles\n", f"{name}.ini": b"[info]\nBAZA=Drugie\n",
                 f"{name}.mdb": b"second tiles database\n"}
        files.update({f"{name}/{drawing}": data for drawing, data in (drawings or {}).items()})
        for path, data in files.items():
            with open(os.path.join(source, path), "wb") as out:
                out.write(data)
        packed = os.path.join(self.scratch, "DB04FULL.7z")
        subprocess.run(["7z", "a", "-bd", "-p" + archive_password(), packed, name,
                        f"{name}.ini", f"{name}.mdb"], cwd=source, check=True,
                       capture_output=True, timeout=120)
        size = sum(len(data) for data in files.values())
        ini = os.path.join(self.scratch, "DB04INI.ini")
        with open(ini, "w", encoding="utf-16") as out:
            out.write("[info]\r\nBAZA=Drugie Plytki\r\nDATA=2022-01-20\r\n[INSTALL]\r\n"
                      f"TYPE=TILES\r\nTARGETNAME={name}.mdb\r\nTARGETSIZE={size}\r\n"
                      "FORMATFDB=0\r\n")
        manifest = os.path.join(self.scratch, "second.manifest")
        with open(os.path.join(PACKED, "catalogue.manifest"), encoding="utf-8") as lines, \
                open(manifest, "w", encoding="utf-8") as out:
            out.writelines(lines)
            out.write(f"DB04INI RCDATA {ini}\nDB04FULL RCDATA {packed}\n")
        bundle = os.path.join(self.scratch, "second.bundle")
        open(bundle, "wb").close()
        subprocess.run([RESPACK, bundle, manifest], check=True, capture_output=True,
                       timeout=120)
        return bundle, packed

    def large_sizes(self):
        """The bytes each database of the large catalogue installs, by its number."""
        return {n: folder_size(os.path.join(self.large, "source", f"DB{n:02d}"))
                for n in DESTINATIONS}

    def large_scale(self):
        """The main bar's range for the large catalogue: its archive copies count two fifths of
        it, the unpacking three."""
        return sum(self.large_sizes().values()) * 5 // 3

    def installed_tree(self, large=False):
        """The program's tree once every database is installed over the older copies: what
        7z unpacks from the archives over the program's own files; for the large catalogue,
        the files its archives were made from (unpacking its walls again would take as long
        as the installation did)."""
        expected = dict(tree(self.target))
        if large:
            if not self.large_made:
                for n, destination in DESTINATIONS.items():
                    made = tree(os.path.join(self.large, "source", f"DB{n:02d}"))
                    type(self).large_made.update({os.path.join(destination, path): digest
                                                  for path, digest in made.items()})
            expected.update(self.large_made)
            return expected
        reference = os.path.join(self.scratch, "reference")
        shutil.rmtree(reference, ignore_errors=True)
        os.makedirs(reference)
        for n, destination in DESTINATIONS.items():
            unpack(archive(n), os.path.join(reference, destination))
        expected.update(tree(reference))
        return expected

    @case_seconds(LONG_CASE_SECONDS)
    def test_pages_in_other_languages_keep_their_texts_inside_their_groups(self):
        """German is walked to the end: the final page speaks it, and the catalogue is in.
        A language that fails ends its wizard before the next one starts."""
        for language_id in (1031, 1049, 1034):
            with self.subTest(language=language_id):
                wizard = self.start(f"language-{language_id}", DBI_LANGUAGE_ID=str(language_id))
                try:
                    self.to_target_page(welcome=f"welcome-{language_id}", target=None)
                    if language_id != 1031:
                        self.assertEqual(self.cancel_with_yes(question=None), 2)
                        continue
                    wizard.press("next")
                    self.final_page(language_id)
                    self.assertEqual(wizard.press_until_exit("next", TIMEOUT), 0,
                                     wizard.output())
                    self.assertEqual(tree(self.target), self.installed_tree())
                finally:
                    wizard.stop()


class CaseEndedByLimit(AssertionError):
    pass


class LimitTellingResult:
    """Hands a case's outcome on to the result, telling a failure that came once the case had
    run past its limit for what it is: the case was ended by its limit. Its wizard was ended
    then, so a wait or a check that failed after it (a window gone, an exit code of a killed
    program) names no cause of its own."""

    def __init__(self, result, case):
        self._result = result
        self._case = case

    def __getattr__(self, name):
        return getattr(self._result, name)

    def _told(self, err):
        limit = self._case.ended_by_limit
        if err is None or limit is None or issubclass(err[0], unittest.SkipTest):
            return err
        try:
            raise CaseEndedByLimit(
                f"ended by its limit: the case was still running after {limit} s and its "
                "wizard was ended; the failure above came after that and names no cause: "
                f"{err[0].__name__}: {str(err[1]).splitlines()[0] if str(err[1]) else ''}"
            ) from err[1]
        except CaseEndedByLimit:
            return sys.exc_info()

    def addFailure(self, test, err):
        self._result.addFailure(test, self._told(err))

    def addError(self, test, err):
        self._result.addError(test, self._told(err))

    def addSubTest(self, test, subtest, err):
        self._result.addSubTest(test, subtest, self._told(err))


class NamingResult(unittest.TextTestResult):
    """Names a failed case, with what failed, the moment it fails (and each case as it
    starts and ends), so that a run stopped from outside still tells which case was at
    fault."""

    def startTest(self, test):
        self.started = time.monotonic()
        super().startTest(test)
        self.stream.flush()

    def stopTest(self, test):
        super().stopTest(test)
        self.stream.writeln(f"  ({time.monotonic() - self.started:.0f} s)")
        self.stream.flush()

    def tell(self, test, err):
        self.stream.writeln(f"\nFAILED {test.id()}:\n{self._exc_info_to_string(err, test)}")
        self.stream.flush()

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self.tell(test, err)

    def addError(self, test, err):
        super().addError(test, err)
        self.tell(test, err)

    def addSubTest(self, test, subtest, err):
        super().addSubTest(test, subtest, err)
        if err is not None:
            self.tell(subtest, err)


if __name__ == "__main__":
    unittest.main(testRunner=unittest.TextTestRunner(verbosity=2, resultclass=NamingResult))
