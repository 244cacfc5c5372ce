#!/usr/bin/python3
"""Controls bound to each other in a scene: two whose BindingSource names the other and three
bound in a ring, each way round, of the scroll bar, the small scroll bar, the track bar and the
progress bar. sg_render draws the scene and writes its picture, sg_view and sg_designer show it,
and each ends with exit code 0 and no report of a crash (the sanitizer build reports any use of
a control after its end on standard error)."""
import os
import subprocess
import sys
import tempfile

from PIL import Image

BINARY = os.environ["DBI_BINARY_DIR"]
TOOLS = os.path.join(BINARY, "tools")

CLASSES = ["TsgScrollBar", "TsgSmallScrollBar", "TsgTrackBar", "TsgProgressBar"]


def bars(cls, prefix, count, row, step):
    """Count bars of cls named prefix0.. in a row of the scene, each bound to the one `step`
    further round the ring."""
    text = ""
    for i in range(count):
        text += ("  object %s%d: %s\n    Position.Point = '(%d,%d)'\n    Width = 90\n"
                 "    Height = 16\n    BindingSource = %s%d\n  end\n") % (
                     prefix, i, cls, 4 + 100 * i, 4 + 24 * row, prefix, (i + step) % count)
    return text


def scene():
    text = "object Root: TsgPreviewShape\n  Width = 320\n  Height = %d\n" % (24 * 3 * len(CLASSES)
                                                                         + 8)
    row = 0
    for n, cls in enumerate(CLASSES):
        for prefix, count, step in (("Pair", 2, 1), ("Ring", 3, 1), ("Back", 3, 2)):
            text += bars(cls, "%s%d_" % (prefix, n), count, row, step)
            row += 1
    return text + "end\n"


def run(command):
    env = dict(os.environ, DBI_VIDEO_DRIVER="offscreen")
    env.pop("DISPLAY", None)
    return subprocess.run(command, capture_output=True, text=True, env=env, timeout=300)


def main():
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "bound.txt")
        with open(path, "w") as f:
            f.write(scene())
        for tool in ("sg_render", "sg_view", "sg_designer"):
            png = os.path.join(folder, tool + ".png")
            if tool == "sg_render":
                command = [os.path.join(TOOLS, tool), path, png]
            else:
                command = [os.path.join(TOOLS, tool), path, "--screenshot", png,
                           "--exit-after", "1500"]
            result = run(command)
            crashed = [line for line in result.stderr.splitlines()
                       if "Sanitizer" in line or "runtime error" in line]
            if result.returncode != 0 or crashed:
                failed.append("%s: exit %d %s" % (tool, result.returncode, result.stderr))
                continue
            if not os.path.exists(png):
                failed.append("%s wrote no picture: %s" % (tool, result.stderr))
                continue
            # The bars are drawn: the picture holds more than its background.
            with Image.open(png) as picture:
                if len(picture.convert("RGB").getcolors(1 << 16) or []) < 4:
                    failed.append("%s drew no bars" % tool)
    if failed:
        sys.exit("\n".join(failed))
    print("the tools show controls bound to each other and end well")


if __name__ == "__main__":
    main()
