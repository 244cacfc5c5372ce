"""The three scene tools run off screen on one scene: sg_render writes its picture, sg_view and
sg_designer show the scene and save a screenshot of it, then end by themselves. A test reads
what each tool said and checks the picture with `picture_failure`."""
import os
import subprocess
import tempfile

from PIL import Image

TOOLS = os.path.join(os.environ["DBI_BINARY_DIR"], "tools")
SCENE_TOOLS = ("sg_render", "sg_view", "sg_designer")


def bars_bound_to_text(bars, text, name="Bar"):
    """A scene of a text box holding text and `bars` scroll bars bound to it, one over the other,
    named `name` followed by their number. The text is written between single quotes as it
    stands."""
    parts = ["object Root: TsgPreviewShape\n  Width = 200\n  Height = 60\n",
             "  object Source: TsgTextBox\n    Width = 180\n    Height = 22\n"
             "    Text = '%s'\n  end\n" % text]
    for i in range(bars):
        parts.append("  object %s%d: TsgScrollBar\n    Position.Point = '(4,30)'\n"
                     "    Width = 180\n    Height = 16\n    Max = 100\n    Value = 30\n"
                     "    BindingSource = Source\n  end\n" % (name, i))
    parts.append("end\n")
    return "".join(parts)


def scroll_bars_scene(width, height, bars):
    """A scene of scroll bars 240 x 20 at x = 20 on a light grey root of width x height. Each bar
    is (name, y, Max, Value, the name of the bar it is bound to or None, ViewportSize or None)."""
    parts = ["object Root: TsgRectangle\n  Width = %d.0\n  Height = %d.0\n"
             "  Fill.Color = '#FFF0F0F0'\n  Stroke.Style = sgBrushNone\n" % (width, height)]
    for name, y, most, value, bound_to, viewport in bars:
        parts.append("  object %s: TsgScrollBar\n    Position.Point = '(20,%d)'\n"
                     "    Width = 240.0\n    Height = 20.0\n    Max = %d.0\n" % (name, y, most))
        if viewport is not None:
            parts.append("    ViewportSize = %d.0\n" % viewport)
        parts.append("    Value = %d.0\n" % value)
        if bound_to:
            parts.append("    BindingSource = %s\n" % bound_to)
        parts.append("  end\n")
    parts.append("end\n")
    return "".join(parts)


def bar_bound_to(cls, name, low, high, source, top, visible=True):
    """A bar of class cls 150 x 16 at (4, top), of the range low to high at low, bound to the
    object named source."""
    return ("  object %s: %s\n    Position.Point = '(4,%d)'\n    Width = 150\n    Height = 16\n"
            "%s    Min = %d\n    Max = %d\n    Value = %d\n    BindingSource = %s\n  end\n") % (
                name, cls, top, "" if visible else "    Visible = False\n", low, high, low,
                source)


def ring_of_bars_apart(bars, step=-1):
    """A ring of `bars` scroll bars Ring0, Ring1, ..., each bound to the one before it (Ring0 to
    the last), or with step 1 to the one after it, against the file's order; ranges alternating 0
    to 100 and 200 to 300, so that no two neighbours agree. The first two bars are shown; the rest
    of the ring is there but hidden, so that the tools style ten thousand bars no more than a
    scene of two."""
    text = "object Root: TsgPreviewShape\n  Width = 320\n  Height = 48\n"
    for i in range(bars):
        text += bar_bound_to("TsgScrollBar", "Ring%d" % i, 200 if i % 2 else 0,
                             300 if i % 2 else 100, "Ring%d" % ((i + bars + step) % bars),
                             4 + 20 * min(i, 1), i < 2)
    return text + "end\n"


def run_offscreen(command, text=True):
    """Runs a tool on the offscreen video driver, with no display to fall back on; what it says
    comes back as text, or as the bytes it wrote when text is False."""
    env = dict(os.environ, DBI_VIDEO_DRIVER="offscreen")
    env.pop("DISPLAY", None)
    # A trace asked for by whoever runs the tests would add lines the tests read as the tool's.
    env.pop("DBI_TRACE", None)
    return subprocess.run(command, capture_output=True, text=text, env=env, timeout=300)


def tool_command(tool, scene, png, screenshot=True):
    """The command that has a scene tool read the scene file, draw it into the picture png (the
    window's tools only with screenshot) and end by itself."""
    if tool == "sg_render":
        return [os.path.join(TOOLS, tool), scene, png]
    shot = ["--screenshot", png] if screenshot else []
    return [os.path.join(TOOLS, tool), scene] + shot + ["--exit-after", "1500"]


def each_tool_on(scene, file_name):
    """Writes the scene's text to a scratch file named file_name and runs each scene tool on it;
    yields (tool, its finished run, the path of the picture it was asked for). The scratch folder
    goes when the walk ends."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, file_name)
        with open(path, "w") as f:
            f.write(scene)
        for tool in SCENE_TOOLS:
            png = os.path.join(folder, tool + ".png")
            yield tool, run_offscreen(tool_command(tool, path, png)), png


def sanitizer_reports(stderr):
    """The lines of a tool's standard error where a sanitizer build reports a fault."""
    return [line for line in stderr.splitlines()
            if "Sanitizer" in line or "runtime error" in line]


def exit_failure(tool, result):
    return "%s: exit %d %s" % (tool, result.returncode, result.stderr)


def picture_failure(tool, result, png, drawn):
    """What is wrong with the picture the tool was asked for, or None: it is missing, or it holds
    no more than its background (fewer than 4 colours), so the `drawn` were not drawn."""
    if not os.path.exists(png):
        return "%s wrote no picture: %s" % (tool, result.stderr)
    with Image.open(png) as picture:
        if len(picture.convert("RGB").getcolors(1 << 16) or []) < 4:
            return "%s drew no %s" % (tool, drawn)
    return None
