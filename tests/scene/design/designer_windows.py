"""Steps shared by the window tests of the designer tool: its design window and the property
inspector beside it on a private display, the tool's output read line by line, clicks that wait
for the tool, looks at a window once the screen shows a step, choosing an inspector row by the
name of its property, and the message windows the tool asks and tells in."""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import xvfb_harness as xh  # noqa: E402
from xwd_screen import xwd_changed, xwd_pixels  # noqa: E402

DESIGNER = os.path.join(xh.BINARY_DIR, "tools", "sg_designer")
DATA = os.path.join(xh.SOURCE_DIR, "tests/scene/design/data")
SCENE = os.path.join(DATA, "designer_scene.txt")


class DesignerWindowsCase(xh.XvfbTestCase):
    SCREEN = "1280x800x24"
    # The rows of the design window's menu: 22 pixels high below a 1 pixel border.
    MENU_ROW_HEIGHT = 22

    def setUp(self):
        super().setUp()
        self.tool = None
        self.read = 0  # the tool's output lines looked at so far
        self.work = tempfile.mkdtemp(prefix="sg_designer_windows")
        self.addCleanup(shutil.rmtree, self.work, True)

    def start(self, *extra, scene=SCENE, env=None):
        self.tool = self.launch(DESIGNER, scene, *extra, "--exit-after", str(xh.EXIT_AFTER_MS),
                                env=env)
        design = self.tool.wait_window("sg_designer")
        inspector = self.tool.wait_window("Properties")
        self.tool.wait_idle()
        return design, inspector

    def wait_for(self, predicate):
        """The first line of the tool's output, from the last one looked at on, that the
        predicate accepts."""
        self.read = self.tool.wait_line(predicate, self.read)
        return self.tool.out[self.read - 1]

    def click(self, window, x, y):
        """Clicks at (x, y) in the window once the X server finds the window under the pointer:
        a window the tool has just shown takes no clicks until its first frame is drawn when it
        is cut to its painted pixels (the tab-order editor, popups), and the click would land
        on the window below."""
        self.xdotool("mousemove", "--window", window, str(x), str(y))
        self.tool.wait_idle()
        self.tool.wait_pointer_over(window,
                                    "the pointer at (%d, %d) over window %s" % (x, y, window))
        self.xdotool("click", "1")
        self.tool.wait_idle()

    def choose(self, window, x, y, rows):
        """Opens the design menu at (x, y) in the window with the right button and follows the
        rows: each but the last opens a submenu, the last is chosen. Answers the windows shown
        before and the menus it opened, which may stay on the screen a moment after the choice
        while what it opens shows."""
        before = set(self.tool.windows())
        shown = list(before)
        opened = set()
        self.xdotool("mousemove", "--window", window, str(x), str(y))
        self.tool.wait_idle()
        self.xdotool("click", "3")
        for row in rows:
            menus = self.tool.wait_windows(lambda count: count > len(shown), what="a menu")
            menu = [w for w in menus if w not in shown][0]
            opened.add(menu)
            shown = menus
            self.tool.wait_idle()
            self.click(menu, 60, 1 + self.MENU_ROW_HEIGHT * row + self.MENU_ROW_HEIGHT // 2)
        return before, opened

    def look(self, window, name, shows):
        """The window's pixels once the screen shows what shows(pixel) expects, at places in
        the window (or once the time is up, for the checks to say what is wrong); the screen is
        kept as name. The tool's output and its going quiet come before its repaint reaches the
        screen, and on a busy machine a tool waiting for the processor looks as quiet as one
        that is done: only the screen says that a step has landed. For cases with FBDIR."""
        shell = self.xdotool("getwindowgeometry", "--shell", window)
        place = dict(line.split("=", 1) for line in shell.split())
        x0, y0 = int(place["X"]), int(place["Y"])
        rows = self.screen(name, lambda pixel: shows(lambda x, y: pixel(x0 + x, y0 + y)))
        return lambda x, y: rows[y0 + y][x0 + x]

    def wait_keyboard(self, window):
        """Waits until the window holds the keyboard (Program.wait_keyboard: a failure says
        where the keyboard is and what the tool read last)."""
        self.tool.wait_keyboard(window)

    def select_row(self, inspector, name):
        """Selects the inspector's row of the property name, from the first row down."""
        self.click(inspector, 60, 8)
        row = self.wait_for(lambda line: line.startswith("inspect "))
        self.wait_keyboard(inspector)
        for _ in range(80):
            if row.startswith("inspect %s =" % name):
                return row
            self.xdotool("key", "Down")
            row = self.wait_for(lambda line: line.startswith("inspect "))
        self.fail("no row " + name)

    def open_editor(self, inspector, row, title):
        """Opens the editor of the selected object's property row through the row's
        "Edit..." button (it has the focus once the row is selected); answers its window."""
        self.select_row(inspector, row)
        self.xdotool("key", "Return")
        window = self.tool.wait_window(title)
        self.tool.wait_idle()
        self.xdotool("windowfocus", "--sync", window)
        return window

    def save_and_quit(self, inspector, saved):
        """Saves through the inspector's window (the closed editor had the keyboard), ends
        the tool and answers the saved text."""
        self.xdotool("windowfocus", "--sync", inspector)
        self.click(inspector, 60, 8)
        self.xdotool("key", "ctrl+s")
        self.wait_for(lambda line: line == "saved " + saved)
        # Escape ends the tool from its design window; in the inspector it only closes editors.
        design = self.tool.wait_window("sg_designer")
        self.xdotool("windowfocus", "--sync", design)
        self.xdotool("key", "Escape")
        self.assertEqual(self.tool.finish(), 0, self.tool.said())
        with open(saved) as f:
            return f.read()


class MessageWindowSteps:
    """The steps at a message window of the tool (its question or its notice, 500 x 150 in a
    window of its own with no title), for a test case with FBDIR whose `tool` runs: waiting
    until it shows and clicking its buttons."""

    # Pixels that differ, at the least, once a message window shows over the screen.
    MESSAGE_CHANGES = 5000
    # Where the message window has its buttons: the last one at the right, the others to its
    # left, 87 apart.
    BUTTON_Y = 110
    LAST_BUTTON_X = 430
    BUTTON_STEP = 87
    # The message's frame: its border runs along the window's top and bottom rows once the
    # message has slid all the way in.
    MESSAGE_SIZE = (500, 150)
    BORDER = (169, 176, 186)

    def assert_screen_changed(self, before, name):
        """The message the tool shows is on the screen: many pixels differ from the screen
        before (a frame), once the screen shows it; the screen is kept as name. Answers the
        screen's rows of (r, g, b) then."""
        enough = lambda frame: xwd_changed(before, frame) > self.MESSAGE_CHANGES  # noqa: E731
        after, rows = self.wait_frame(name, enough)
        self.assertGreater(xwd_changed(before, after), self.MESSAGE_CHANGES, name)
        return rows

    def wait_in_place(self, x0, y0):
        """Waits until the message in its window at (x0, y0) has slid in (its border along the
        window's top and bottom rows) and stands still: a slow machine may still be moving it
        when the program looks idle."""
        width, height = self.MESSAGE_SIZE
        box = (x0, y0, x0 + width, y0 + height)

        def bordered(frame):
            pixel = xwd_pixels(frame)[2]
            return all(max(abs(a - b) for a, b in zip(pixel(x0 + width // 2, y), self.BORDER))
                       <= 16 for y in (y0, y0 + height - 1))

        deadline = time.monotonic() + xh.SCREEN_TIMEOUT
        previous = None
        while time.monotonic() < deadline:
            frame = self.frame()
            if (previous is not None and bordered(frame) and
                    xwd_changed(previous, frame, box) == 0):
                return
            previous = frame
            time.sleep(0.05)

    def wait_question(self):
        """Waits until the message window is mapped and in place (the tool says it asks before
        the window shows); answers its box on the screen (left, top, right, bottom)."""
        deadline = time.monotonic() + xh.WINDOW_TIMEOUT
        while True:
            popups = [w for w in self.tool.windows()
                      if not self.xdotool("getwindowname", w).strip()]
            if popups or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        self.assertEqual(len(popups), 1, "no message window")
        geometry = self.xdotool("getwindowgeometry", popups[0])
        x0, y0 = (int(v) for v in geometry.split("Position: ")[1].split()[0].split(","))
        self.wait_in_place(x0, y0)
        width, height = self.MESSAGE_SIZE
        return x0, y0, x0 + width, y0 + height

    def answer(self, buttons, index):
        """Clicks button `index` of a message with `buttons` buttons, in its own window."""
        x0, y0, _, _ = self.wait_question()
        x = x0 + self.LAST_BUTTON_X - self.BUTTON_STEP * (buttons - 1 - index)
        self.xdotool("mousemove", str(x), str(y0 + self.BUTTON_Y))
        self.tool.wait_idle()
        shown = len(self.tool.windows())
        self.xdotool("click", "1")
        # The question is over when its window is gone; a key before that still meets it.
        self.tool.wait_windows(lambda count: count < shown, what="the message window closing")
        self.tool.wait_idle()


class ToolWithMessagesCase(MessageWindowSteps, xh.XvfbTestCase):
    """The tool's three windows side by side and its messages over the inspector's, with a
    scratch folder for each test (named from WORK_PREFIX) that goes when the test ends."""
    SCREEN = "1280x800x24"
    FBDIR = True
    maxDiff = None
    WORK_PREFIX = "sg_designer"

    def setUp(self):
        super().setUp()
        self.tool = None
        self.work = tempfile.mkdtemp(prefix=self.WORK_PREFIX)
        self.addCleanup(shutil.rmtree, self.work, True)


def headers(path):
    """The "object Name: Class" lines of a text-form scene, in order."""
    with open(path) as f:
        return [line.strip() for line in f if line.strip().startswith("object ")]


def picture(rows, box):
    """The PIL picture of the box (left, top, right, bottom) of the screen's rows."""
    from PIL import Image
    left, top, right, bottom = box
    shown = Image.new("RGB", (right - left, bottom - top))
    shown.putdata([px for row in rows[top:bottom] for px in row[left:right]])
    return shown
