#!/usr/bin/python3
"""The scene tools leave nothing out without a word: sg_render, sg_view and sg_designer each say
on standard error, with exit code 0, that a control stays unstyled when its style is cut (a style
that wears itself, a chain of doubling styles past what one style may make) and that a picture
declaring 100,000 x 100,000 pixels stays empty, and that a reference names a popup menu the scene
does not hold, each reason once however many controls it cuts; and each refuses a point that is
not finite, as it refuses such a width, and a reference to an object of the wrong class, with the
reader's reason and exit code 1."""
import os
import re
import struct
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from scene_tools import run_offscreen, tool_command  # noqa: E402

# A style holding a button that wears that same style.
SELF_STYLE = """    object Loop: TsgRectangle
      ResourceName = 'loop'
      Width = 60
      Height = 24
      object Inner: TsgButton
        Resource = 'loop'
        Align = vaClient
      end
    end
"""


def chain_styles(depth):
    """Styles s1 .. s<depth>, each a rectangle of two buttons wearing the next: the copies double
    at every style."""
    text = ""
    for i in range(1, depth + 1):
        text += "    object S%d: TsgRectangle\n      ResourceName = 's%d'\n" % (i, i)
        text += "      Width = 60\n      Height = 24\n"
        if i < depth:
            for _ in range(2):
                text += "      object TsgButton\n        Resource = 's%d'\n      end\n" % (i + 1)
        text += "    end\n"
    return text


def scene_of_buttons(styles, resource, count):
    """Buttons wearing a style the scene holds (found by its name, as a sheet's), under a group
    the window keeps hidden."""
    text = ("object Root: TsgPreviewShape\n  Width = 120\n  Height = 60\n"
            "  object Styles: TsgRectangle\n    Visible = False\n" + styles + "  end\n")
    for i in range(count):
        text += ("  object TsgButton\n    Position.Point = '(%d,4)'\n    Width = 60\n"
                 "    Height = 24\n    Resource = '%s'\n  end\n") % (i * 2, resource)
    return text + "end\n"


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def huge_png():
    """A PNG whose header declares 100,000 x 100,000 pixels, with a few bytes of data."""
    header = struct.pack(">IIBBBBB", 100000, 100000, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"\0" * 64)) + chunk(b"IEND", b""))


def hex_lines(data):
    text = data.hex().upper()
    return "\n".join("      " + text[i:i + 64] for i in range(0, len(text), 64))


HUGE_PICTURE = """object Root: TsgPreviewShape
  Width = 80
  Height = 60
  object Picture: TsgImage
    Width = 40
    Height = 40
    Bitmap.PNG = {
%s}
  end
end
""" % hex_lines(huge_png())

# A button naming a menu the scene holds and two naming one it does not (each said).
MENU_OF_NOTHING = """object Root: TsgPreviewShape
  Width = 120
  Height = 60
  object Menu: TPopupMenu
    object OpenItem: TMenuItem
      Caption = 'Open'
    end
  end
  object Named: TsgButton
    PopupMenu = Menu
  end
  object Other: TsgButton
    Position.Point = '(0,30)'
    PopupMenu = NoSuchMenu
  end
  object Again: TsgButton
    Position.Point = '(60,30)'
    PopupMenu = NoSuchMenu
  end
end
"""

REFUSED = [
    ("Position.Point = '(NaN,inf)'", "Position.Point: '(NaN,inf)' is not a valid point"),
    ("Position.Point = '(1,-inf)'", "Position.Point: '(1,-inf)' is not a valid point"),
    ("Padding.Rect = '(0,nan,0,0)'", "Padding.Rect: '(0,nan,0,0)' is not a valid rectangle"),
    ("Width = NaN", "Width: Invalid property value"),
    ("PopupMenu = Root", "TsgPreviewShape.PopupMenu: Invalid property value"),
]


def command(tool, scene, folder):
    """How each tool reads the scene and ends by itself."""
    return tool_command(tool, scene, os.path.join(folder, "out.png"), screenshot=False)


def said_once(tool, result, reason):
    """What is wrong with the tool's answer to a scene it draws leaving something out, or None:
    it must end well, say the reason, and say no line twice."""
    lines = result.stderr.splitlines()
    said = [line for line in lines if re.search(reason, line)]
    # The tool's own lines: the sanitizer build adds a report of its own at exit.
    own = [line for line in lines if line.startswith(tool + ": ")]
    if (result.returncode == 0 and said and all(line.startswith(tool + ": ") for line in said)
            and len(set(own)) == len(own)):
        return None
    return "exit %d, %r said %d times in %r" % (result.returncode, reason, len(said),
                                               result.stderr)


def main():
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        def write(name, text):
            path = os.path.join(folder, name)
            with open(path, "w") as f:
                f.write(text)
            return path

        left_out = [
            ("a style that wears itself", scene_of_buttons(SELF_STYLE, "loop", 3),
             r'The style "loop" holds a control wearing that same style; the TsgButton stays '
             r'unstyled'),
            # The designer draws the hidden group too: its copies of the styles count as well,
            # and the buttons' may be cut by what the scene's controls may bring in all.
            ("a chain of doubling styles", scene_of_buttons(chain_styles(16), "s1", 3),
             r'The (copy of the )?style "s1" would (make more than 20000 objects|pass what)'),
            ("a picture of 100000 x 100000", HUGE_PICTURE,
             r"A picture of the scene cannot be read"),
            ("a menu the scene does not hold", MENU_OF_NOTHING,
             r"Other\.PopupMenu names NoSuchMenu, which the scene does not hold; the reference "
             r"is left empty"),
        ]
        for title, text, reason in left_out:
            scene = write("scene.txt", text)
            for tool in ("sg_render", "sg_view", "sg_designer"):
                wrong = said_once(tool, run_offscreen(command(tool, scene, folder)), reason)
                if wrong:
                    failed.append("%s of %s: %s" % (tool, title, wrong))

        for line, reason in REFUSED:
            scene = write("point.txt", "object Root: TsgPreviewShape\n  Width = 40\n"
                          "  Height = 30\n  %s\nend\n" % line)
            for tool in ("sg_render", "sg_view", "sg_designer"):
                result = run_offscreen(command(tool, scene, folder))
                if result.returncode != 1 or reason not in result.stderr:
                    failed.append("%s of %s: exit %d, no %r in %r" % (
                        tool, line, result.returncode, reason, result.stderr))
    if failed:
        sys.exit("\n".join(failed))
    print("the tools say what they leave out and refuse what is not finite")


if __name__ == "__main__":
    main()
