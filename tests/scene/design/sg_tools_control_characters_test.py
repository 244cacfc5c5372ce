#!/usr/bin/python3
"""A scene's control characters never reach the terminal: sg_render, sg_view and sg_designer read
a scroll bar bound to a text box whose text would set the terminal's title, clear its screen and
change its colour (ESC ] 0 ; title BEL ESC [ 2 J ESC [ 31 m, then the one-character CSI U+009B), a
style whose name holds such characters, and a binary stream naming a class with them, which each
refuses. What each tool writes on standard error holds no byte below 0x20 but the line ends, no
DEL and no U+0080 to U+009F; the notices and the refusal show those characters escaped (\\x1B,
\\u009B), and a backslash of the value itself doubled, so that it cannot pass for an escape."""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from scene_tools import (TOOLS, SCENE_TOOLS, run_offscreen, sanitizer_reports,  # noqa: E402
                         tool_command)

# In the scene's text: #27 is ESC, #7 BEL, #155 U+009B.
HOSTILE_TEXT = "#27']0;title'#7#27'[2J'#27'[31m'#155'2J \\x1B'"
HOSTILE_SHOWN = r"\x1B]0;title\x07\x1B[2J\x1B[31m\u009B2J \\x1B"

BOUND = """object Root: TsgPreviewShape
  Width = 200
  Height = 60
  object Source: TsgTextBox
    Width = 180
    Height = 22
    Text = %s
  end
  object Bar: TsgScrollBar
    Position.Point = '(4,30)'
    Width = 180
    Height = 16
    Max = 100
    Value = 30
    BindingSource = Source
  end
end
""" % HOSTILE_TEXT

STYLE_NAME = "#27'[2J'#7"
SELF_STYLE = """object Root: TsgPreviewShape
  Width = 120
  Height = 60
  object Styles: TsgRectangle
    Visible = False
    object Loop: TsgRectangle
      ResourceName = %s
      Width = 60
      Height = 24
      object Inner: TsgButton
        Resource = %s
        Align = vaClient
      end
    end
  end
  object TsgButton
    Width = 60
    Height = 24
    Resource = %s
  end
end
""" % (STYLE_NAME, STYLE_NAME, STYLE_NAME)

# A class name the binary stream gets in place of its placeholder, of the same length.
PLACEHOLDER = b"TsgQQQQQQ"
HOSTILE_CLASS = b"Tsg\x1b[2J\x07\x7f"
CLASS_TEXT = """object Root: TsgPreviewShape
  Width = 40
  Height = 30
  object Odd: %s
  end
end
""" % PLACEHOLDER.decode()

RAW = re.compile(rb"[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]")


def main():
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        def write(name, data):
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(data)
            return path

        text = write("class.txt", CLASS_TEXT.encode())
        binary = os.path.join(folder, "class.bin")
        made = run_offscreen([os.path.join(TOOLS, "sgstream_tool"), "tobinary", text, binary],
                             text=False)
        if made.returncode != 0:
            sys.exit("sgstream_tool: %s" % made.stderr.decode(errors="replace"))
        with open(binary, "rb") as f:
            stream = f.read()
        if stream.count(PLACEHOLDER) != 1:
            sys.exit("the binary stream does not name the class once")
        hostile_class = write("class_hostile.bin", stream.replace(PLACEHOLDER, HOSTILE_CLASS))

        cases = [
            ("a bound bar", write("bound.txt", BOUND.encode()), 0,
             "Bar cannot take the value '%s' of Source" % HOSTILE_SHOWN),
            ("a style name", write("style.txt", SELF_STYLE.encode()), 0,
             r'The style "\x1B[2J\x07" holds a control wearing that same style'),
            ("a class name", hostile_class, 1, r"Class Tsg\x1B[2J\x07\x7F not found"),
        ]
        for title, path, code, shown in cases:
            for tool in SCENE_TOOLS:
                result = run_offscreen(
                    tool_command(tool, path, os.path.join(folder, "out.png"), screenshot=False),
                    text=False)
                said = result.stderr.decode("utf-8", "replace")
                if result.returncode != code or sanitizer_reports(said):
                    failed.append("%s of %s: exit %d %s" % (tool, title, result.returncode,
                                                            said[-2000:]))
                raw = RAW.search(result.stderr)
                if raw:
                    failed.append("%s of %s wrote %r raw: %r" % (
                        tool, title, raw.group(0),
                        result.stderr[max(0, raw.start() - 80):raw.end() + 40]))
                if shown not in said:
                    failed.append("%s of %s: no %r in %r" % (tool, title, shown, said[:2000]))
    if failed:
        sys.exit("\n".join(failed))
    print("no control character of a scene reaches standard error raw")


if __name__ == "__main__":
    main()
