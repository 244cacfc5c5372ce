#!/usr/bin/python3
"""A scene's control characters never reach the terminal: sg_render, sg_view and sg_designer read
a scroll bar bound to a text box whose text would set the terminal's title, clear its screen and
change its colour (ESC ] 0 ; title BEL ESC [ 2 J ESC [ 31 m, then the one-character CSI U+009B), a
style whose name holds such characters, and a binary stream naming a class with them, which each
refuses. What each tool writes on standard error holds no byte below 0x20 but the line ends, no
DEL and no U+0080 to U+009F; the notices and the refusal show those characters escaped (\\x1B,
\\u009B), and a backslash of the value itself doubled, so that it cannot pass for an escape.

A class name of bytes that are no UTF-8 characters (a surrogate, an overlong ESC) is shown a byte
at a time (\\xED) or as the reader replaced it, and what each tool writes is UTF-8 throughout.
Beside the bar, bars with names of 240 characters and more, bound to a text box of as long a name
whose text is C1 controls and backslashes, say notices longer than a line: each is cut, at a
different place in the escapes of its quotes, and never inside one."""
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

# Beside them, bars with names of 240 characters and more bound to a text box of as long a name
# whose text is C1 controls (#133 is U+0085), with backslashes where the cuts fall.
C1_TEXT = "#133" * 28 + "#155'\\'" * 4 + "#133" * 12
LONG_SOURCE = "Source" + "s" * 249
LONG_BARS = ["Bar%02d" % i + "b" * (237 + i) for i in range(14)]
LONG_NAMED = """  object %s: TsgTextBox
    Width = 180
    Height = 22
    Text = %s
  end
%s""" % (LONG_SOURCE, C1_TEXT, "".join("""  object %s: TsgScrollBar
    Width = 180
    Height = 16
    Max = 100
    BindingSource = %s
  end
""" % (bar, LONG_SOURCE) for bar in LONG_BARS))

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
%send
""" % (HOSTILE_TEXT, LONG_NAMED)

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

# Bytes that begin no UTF-8 character: a surrogate (U+D800) and an overlong ESC.
BAD_UTF8_CLASS = b"Tsg\xed\xa0\x80\xc0\x9bZ"

RAW = re.compile(rb"[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]")


def split_escape(kept):
    """Where the text ends inside an escape (a backslash that begins none, or the start of one),
    the rest of the text from that backslash; else None."""
    at = 0
    while at < len(kept):
        if kept[at] != "\\":
            at += 1
            continue
        whole = re.match(r"\\\\|\\x[0-9A-F]{2}|\\u00[0-9A-F]{2}", kept[at:])
        if not whole:
            return kept[at:]
        at += len(whole.group(0))
    return None


def cut_failures(tool, said):
    """What is wrong with the notices of the long-named bars: each is cut to a line, at most
    1,000 characters and "...", and not inside an escape."""
    failed = []
    for bar in LONG_BARS:
        lines = [line for line in said.splitlines() if line.startswith("%s: %s " % (tool, bar))]
        if len(lines) != 1 or not lines[0].endswith("..."):
            failed.append("%s: %s... said %r" % (tool, bar[:5], lines))
            continue
        kept = lines[0][len(tool) + 2:-3]
        split = split_escape(kept)
        if split is not None or not 994 < len(kept) <= 1000:
            failed.append("%s: %s... cut to %d characters, ending %r" % (
                tool, bar[:5], len(kept), kept[-40:]))
    return failed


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
        bad_utf8_class = write("class_bad_utf8.bin", stream.replace(PLACEHOLDER, BAD_UTF8_CLASS))

        cases = [
            ("a bound bar", write("bound.txt", BOUND.encode()), 0,
             "Bar cannot take the value '%s' of Source" % HOSTILE_SHOWN),
            ("a style name", write("style.txt", SELF_STYLE.encode()), 0,
             r'The style "\x1B[2J\x07" holds a control wearing that same style'),
            ("a class name", hostile_class, 1, r"Class Tsg\x1B[2J\x07\x7F not found"),
            # The reader takes the overlong form for two bytes it cannot read (U+FFFD each).
            ("a class name of no UTF-8", bad_utf8_class, 1,
             "Class Tsg\\xED\\xA0\\x80\ufffd\ufffdZ not found"),
        ]
        for title, path, code, shown in cases:
            for tool in SCENE_TOOLS:
                result = run_offscreen(
                    tool_command(tool, path, os.path.join(folder, "out.png"), screenshot=False),
                    text=False)
                said = result.stderr.decode("utf-8", "replace")
                try:
                    result.stderr.decode("utf-8", "strict")
                except UnicodeDecodeError as e:
                    failed.append("%s of %s wrote no UTF-8: %r" % (
                        tool, title, result.stderr[max(0, e.start - 80):e.end + 40]))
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
                if path.endswith("bound.txt"):
                    failed += cut_failures(tool, said)
    if failed:
        sys.exit("\n".join(failed))
    print("no control character of a scene reaches standard error raw")


if __name__ == "__main__":
    main()
