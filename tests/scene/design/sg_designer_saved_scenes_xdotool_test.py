"""A scene the designer tool saves works where it is read, in real windows under Xvfb driven
through xdotool: every scene the tools carry and the object trees of both installer windows
(which name event handlers) are opened and saved with no edit and keep every object, and so does
a scene declaring a popup menu beside its tree; the saved tab control, driven in the view tool tab
by tab, shows each page as the original does, pixel for pixel, its scaled layout too, and so
does every page of both installer windows' trees (their texts, which the installer sets at run
time, filled with the objects' names; their headers take no click, so each page is shown by the
tab control's ItemIndex, set in both files alike).
A scene opens in a window of its root's size, a binary save too, and the root keeps its size in
the file whatever the window's (--size, or a side no window can have). Pictures whose rows are
damaged, one hidden and one in a style a button wears, are saved byte for byte as they came."""
import os
import re
import shutil
import struct
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import xvfb_harness as xh  # noqa: E402
from PIL import Image  # noqa: E402

DESIGNER = os.path.join(xh.BINARY_DIR, "tools", "sg_designer")
SCENES = os.path.join(xh.SOURCE_DIR, "tools/scenes")
LAYOUTS = os.path.join(xh.BINARY_DIR, "resources/windows")
CONTAINERS = os.path.join(SCENES, "containers.txt")
# The headers of containers.txt's tab control (window coordinates), and the window below them
# with its scaled layout.
TABS = [(46, 22), (106, 22), (166, 22)]
PAGE = (0, 33, 480, 360)
# The installer's main window: the number of its pages, and all of the window below their
# headers; its message window, which has no pages, whole.
MAIN_PAGES = 6
MAIN_BELOW_TABS = (0, 47, 660, 516)
MESSAGE_WHOLE = (0, 0, 390, 222)


# A popup menu declared beside the tree and named by a button.
MENU_SCENE = """object Root: TsgPreviewShape
  Width = 200
  Height = 100
  object Menu: TPopupMenu
    object OpenItem: TMenuItem
      Caption = 'Open'
    end
  end
  object Button: TsgButton
    Width = 80
    Height = 24
    Text = 'Menu'
    PopupMenu = Menu
  end
end
"""


def headers(path):
    """The "object Name: Class" lines of a text-form scene, sorted."""
    with open(path) as f:
        return sorted(line.strip() for line in f if line.strip().startswith("object "))


def scene_tree(layout):
    """The object tree of a window layout: its scene's root object, moved to the left margin."""
    out, indent, in_scene = [], None, False
    with open(layout) as f:
        for line in f.read().splitlines():
            text = line.lstrip(" ")
            if not text:
                continue
            first = len(line) - len(text)
            if indent is None:
                if ": TsgScene" in line:
                    in_scene = True
                elif in_scene and text.startswith("object "):
                    indent = first
                if indent is None:
                    continue
            if first < indent:
                break
            out.append(line[indent:])
            if first == indent and text.startswith("end"):
                break
    return "\n".join(out) + "\n"


# Objects whose Text the installer fills at run time: written with their own names, so that a
# page shows what its objects hold.
TEXT_HOLDERS = re.compile(r"^( *)object (\w+): (TsgText|TsgRadioButton|TsgCheckBox|TsgButton)$")


def with_texts(text):
    out = []
    for line in text.splitlines():
        out.append(line)
        match = TEXT_HOLDERS.match(line)
        if match:
            out.append("%s  Text = '%s'" % (match.group(1), match.group(2)))
    return "\n".join(out) + "\n"


def showing_page(path, index, out):
    """Writes the scene at path to out with its tab control showing page index."""
    lines = []
    with open(path) as f:
        for line in f.read().splitlines():
            if line.strip().startswith("ItemIndex = ") and lines and \
                    lines[-1].strip().endswith(": TsgTabControl"):
                continue
            lines.append(line)
            if line.strip().endswith(": TsgTabControl"):
                indent = len(line) - len(line.lstrip(" "))
                lines.append(" " * (indent + 2) + "ItemIndex = %d" % index)
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


def png(width, height, idat):
    """An 8-bit RGBA PNG of the size whose one IDAT holds idat."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + \
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", idat) + \
        chunk(b"IEND", b"")


def rows(width, height):
    """The zlib stream of opaque rows, every pixel different."""
    return zlib.compress(b"".join(b"\0" + b"".join(bytes([x * 40, y * 60, 200, 255])
                                                    for x in range(width))
                                  for y in range(height)))


def png_blocks(path):
    """The hexadecimal blocks of every "PNG" property of a text-form scene, in order."""
    with open(path) as f:
        text = f.read()
    return ["".join(block.split()) for block in re.findall(r"\.PNG = \{([0-9A-F\s]*)\}", text)]


@unittest.skipIf(xh.missing(DESIGNER, xh.SG_VIEW), xh.missing(DESIGNER, xh.SG_VIEW))
class SavedScenesWork(xh.XvfbTestCase):
    SCREEN = "1280x900x24"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # A scene saved with no edit is saved alike each time: the tests that look at the same
        # save (the installer windows' trees, the tab control's scene) share the one made first,
        # kept here by (scene, its text, options) with the design window's geometry and what
        # the tool said.
        cls.saves = {}
        cls.saves_folder = tempfile.mkdtemp(prefix="sg_designer_saves")
        cls.addClassCleanup(shutil.rmtree, cls.saves_folder, True)

    def setUp(self):
        super().setUp()
        self.work = tempfile.mkdtemp(prefix="sg_designer_saved")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.shots = os.environ.get("DBI_DESIGNER_SAVED_SCREENSHOTS") or self.work
        os.makedirs(self.shots, exist_ok=True)

    def layout_trees(self):
        """The object trees of both installer windows, written as scenes of their own (they name
        the event handlers of the installer)."""
        trees = []
        for layout in ("TFORMMAINDBINSTALL.txt", "TFORMMESSAGE.txt"):
            tree = os.path.join(self.saves_folder, "tree-" + layout)
            with open(tree, "w") as f:
                f.write(with_texts(scene_tree(os.path.join(LAYOUTS, layout))))
            trees.append(tree)
        return trees

    def open_and_save(self, scene, saved, *extra, window_size=None):
        """Opens the scene in the designer, saves it with no edit to saved and ends the tool;
        checks the design window's size on the way when one is given. Answers what the tool
        said."""
        with open(scene, "rb") as f:
            key = (scene, f.read(), extra, os.path.splitext(saved)[1])
        if key not in self.saves:
            made = os.path.join(self.saves_folder, "save-%d%s" % (len(self.saves),
                                                                  os.path.splitext(saved)[1]))
            self.saves[key] = self.save_with_no_edit(scene, made, *extra)
        made, geometry, said = self.saves[key]
        if window_size:
            self.assertIn("Geometry: %dx%d" % window_size, geometry)
        shutil.copyfile(made, saved)
        return said

    def save_with_no_edit(self, scene, saved, *extra):
        """(saved, the design window's geometry, what the tool said) of the designer opening
        the scene, saving it with no edit to saved and ending."""
        tool = self.launch(DESIGNER, scene, "--save", saved, *extra,
                           "--exit-after", str(xh.EXIT_AFTER_MS))
        design = tool.wait_window("sg_designer")
        geometry = self.xdotool("getwindowgeometry", design)
        tool.wait_window("Properties")
        tool.wait_idle()
        self.xdotool("windowfocus", "--sync", design)
        self.xdotool("key", "ctrl+s")
        tool.wait_line("saved " + saved)
        tool.wait_idle()
        self.xdotool("windowfocus", "--sync", design)
        self.xdotool("key", "Escape")
        self.assertEqual(tool.finish(), 0, tool.said())
        return saved, geometry, tool.said()

    def test_every_scene_keeps_its_objects(self):
        sources = [os.path.join(SCENES, name) for name in sorted(os.listdir(SCENES))
                   if name.endswith(".txt")] + self.layout_trees()
        for source in sources:
            with self.subTest(scene=os.path.basename(source)):
                saved = os.path.join(self.work, "saved-" + os.path.basename(source))
                self.open_and_save(source, saved)
                self.assertEqual(headers(saved), headers(source))

    def test_damaged_pictures_are_saved_as_they_came(self):
        good = rows(3, 2)
        hidden = png(3, 2, good[:2] + b"\xff" * (len(good) - 2))
        in_style = png(3, 2, good[:len(good) // 2])
        source = os.path.join(self.work, "pictures.txt")
        with open(source, "w") as f:
            f.write("object Root: TsgVisualObject\n  Width = 200\n  Height = 100\n"
                    "  object Hidden: TsgImage\n    Visible = False\n    Width = 20\n"
                    "    Height = 20\n    Bitmap.PNG = {\n      %s}\n  end\n"
                    "  object Style: TsgVisualObject\n    ResourceName = 'picturestyle'\n"
                    "    Width = 20\n    Height = 20\n"
                    "    object StylePicture: TsgImage\n      Align = vaClient\n"
                    "      Bitmap.PNG = {\n        %s}\n    end\n  end\n"
                    "  object Wearer: TsgButton\n    Resource = 'picturestyle'\n"
                    "    Position.Point = '(40,0)'\n    Width = 40\n    Height = 20\n  end\n"
                    "end\n" % (hidden.hex().upper(), in_style.hex().upper()))
        saved = os.path.join(self.work, "saved-pictures.txt")
        said = self.open_and_save(source, saved)
        self.assertEqual(png_blocks(saved), [hidden.hex().upper(), in_style.hex().upper()])
        self.assertIn("A picture of the scene cannot be read (damaged", said)

    def test_a_popup_menu_of_the_scene_is_saved(self):
        source = os.path.join(self.work, "menu.txt")
        with open(source, "w") as f:
            f.write(MENU_SCENE)
        saved = os.path.join(self.work, "saved-menu.txt")
        self.open_and_save(source, saved)
        self.assertEqual(headers(saved), headers(source))
        with open(saved) as f:
            self.assertIn("    PopupMenu = Menu\n", f.read())

    def root_size(self, path):
        """The root's width and height as the toolkit holds them (single precision)."""
        with open(path) as f:
            lines = f.read().splitlines()
        values = {}
        for line in lines[1:]:
            if line.startswith("  object") or line == "end":
                break
            key, _, value = line.strip().partition(" = ")
            if key in ("Width", "Height"):
                values[key] = struct.unpack("f", struct.pack("f", float(value)))[0]
        return values["Width"], values["Height"]

    def test_a_scene_opens_at_its_roots_size_and_keeps_it(self):
        huge = os.path.join(self.work, "huge.txt")
        with open(huge, "w") as f:
            f.write("object Huge: TsgBackground\n  Width = 1e38\n  Height = 300\nend\n")
        sample = os.path.join(SCENES, "sample.txt")
        cases = [(tree, (), None) for tree in self.layout_trees()]
        cases += [(sample, ("--size", "400x300"), (400, 300)), (huge, (), (8192, 300))]
        for source, extra, window in cases:
            with self.subTest(scene=os.path.basename(source), options=extra):
                size = self.root_size(source)
                saved = os.path.join(self.work, "sized-" + os.path.basename(source))
                self.open_and_save(source, saved, *extra,
                                   window_size=window or tuple(int(v) for v in size))
                self.assertEqual(self.root_size(saved), size)
        # The designer's own binary save opens as the text did.
        tree = self.layout_trees()[0]
        binary = os.path.join(self.work, "tree.bin")
        self.open_and_save(tree, binary, "--binary")
        again = os.path.join(self.work, "tree-again.txt")
        self.open_and_save(binary, again, window_size=(660, 516))
        self.assertEqual(headers(again), headers(tree))

    def pages(self, scene, name, tabs=TABS, box=PAGE):
        """The scene's picture in the view tool, in `box`, as it opens and after a click on each
        header."""
        shot = os.path.join(self.work, name + ".png")
        view, window = self.open_view(scene, shot=shot)
        pictures = []
        for index, tab in enumerate([None] + tabs):
            if tab:
                self.play(view, [["mousemove", "--window", "WINDOW", str(tab[0]), str(tab[1])],
                                 ["click", "1"]], window)
            picture = self.settled(view, shot)
            picture.save(os.path.join(self.shots, "%s-tab%d.png" % (name, index)))
            pictures.append(picture.crop(box))
        self.close_view(view)
        return pictures

    def settled(self, view, shot):
        """The view's picture once two screenshots in a row agree: the controls fade between
        their states, and a picture taken during a fade depends on the moment."""
        previous = None
        for _ in range(40):
            written = len(view.err)
            self.xdotool("key", "F12")
            view.wait_line("sg_view: wrote " + shot, written, stream="err", what="F12")
            picture = Image.open(shot).convert("RGB")
            if previous is not None and picture.tobytes() == previous.tobytes():
                return picture
            previous = picture
            time.sleep(0.1)
        self.fail("the view never settles: " + shot)

    def assert_same_pictures(self, original, copy):
        for index, (want, got) in enumerate(zip(original, copy)):
            with self.subTest(picture=index):
                # The picture holds more than an empty background.
                self.assertGreater(len(want.getcolors(1 << 16)), 8)
                self.assertEqual(got.tobytes(), want.tobytes())

    def test_saved_tab_pages_show_as_the_original(self):
        saved = os.path.join(self.work, "containers.txt")
        self.open_and_save(CONTAINERS, saved)
        original = self.pages(CONTAINERS, "original")
        copy = self.pages(saved, "saved")
        self.assert_same_pictures(original, copy)

    def test_saved_installer_windows_show_as_the_original(self):
        for tree, pages, box in zip(self.layout_trees(), (MAIN_PAGES, 0),
                                    (MAIN_BELOW_TABS, MESSAGE_WHOLE)):
            name = os.path.splitext(os.path.basename(tree))[0]
            saved = os.path.join(self.work, "saved-" + os.path.basename(tree))
            self.open_and_save(tree, saved)
            for page in range(max(pages, 1)):
                with self.subTest(window=name, page=page):
                    pictures = []
                    for side, path in (("original", tree), ("saved", saved)):
                        shown = path
                        if pages:
                            shown = os.path.join(self.work, "%s-%s-page%d.txt" % (side, name, page))
                            showing_page(path, page, shown)
                        pictures += self.pages(shown, "%s-%s-page%d" % (side, name, page), [], box)
                    # The page itself, above the buttons, shows more than its background.
                    page_only = pictures[0].crop((0, 0, pictures[0].width, pictures[0].height - 60))
                    self.assertGreater(len(page_only.getcolors(1 << 16)), 8)
                    self.assert_same_pictures(pictures[:1], pictures[1:])

if __name__ == "__main__":
    unittest.main()
