#!/usr/bin/python3
"""A scroll bar and a track bar bound to a check box cannot take its value (a word, not a
number). Each of the three scene tools still reads the scene: sg_render writes its picture,
sg_view and sg_designer show it, each ends with exit code 0, and each says on standard error,
for each bar, a notice naming the bar and the check box; the check box drawn beside the bars."""
import os
import subprocess
import sys
import tempfile

from PIL import Image

BINARY = os.environ["DBI_BINARY_DIR"]
TOOLS = os.path.join(BINARY, "tools")

SCENE = """object Root: TsgPreviewShape
  Width = 220
  Height = 110
  object Ticked: TsgCheckBox
    Position.Point = '(4,4)'
    Text = 'Ticked'
  end
  object Slider: TsgScrollBar
    Position.Point = '(4,40)'
    Max = 100
    Value = 30
    BindingSource = Ticked
  end
  object Knob: TsgTrackBar
    Position.Point = '(4,76)'
    Value = 60
    BindingSource = Ticked
  end
end
"""


def run(command):
    env = dict(os.environ, DBI_VIDEO_DRIVER="offscreen")
    env.pop("DISPLAY", None)
    return subprocess.run(command, capture_output=True, text=True, env=env, timeout=300)


def main():
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "bound_to_check_box.txt")
        with open(path, "w") as f:
            f.write(SCENE)
        for tool in ("sg_render", "sg_view", "sg_designer"):
            png = os.path.join(folder, tool + ".png")
            if tool == "sg_render":
                command = [os.path.join(TOOLS, tool), path, png]
            else:
                command = [os.path.join(TOOLS, tool), path, "--screenshot", png,
                           "--exit-after", "1500"]
            result = run(command)
            if result.returncode != 0:
                failed.append("%s: exit %d %s" % (tool, result.returncode, result.stderr))
                continue
            lines = result.stderr.splitlines()
            for bar in ("Slider", "Knob"):
                named = [line for line in lines
                         if line.startswith(tool + ":") and bar in line and "Ticked" in line]
                if len(named) != 1:
                    failed.append("%s: no single notice naming %s and Ticked: %s"
                                  % (tool, bar, result.stderr))
            if not os.path.exists(png):
                failed.append("%s wrote no picture: %s" % (tool, result.stderr))
                continue
            # The controls are drawn: the picture holds more than its background.
            with Image.open(png) as picture:
                if len(picture.convert("RGB").getcolors(1 << 16) or []) < 4:
                    failed.append("%s drew no controls" % tool)
    if failed:
        sys.exit("\n".join(failed))
    print("the tools read bars bound to a check box, keep their values and name both")


if __name__ == "__main__":
    main()
