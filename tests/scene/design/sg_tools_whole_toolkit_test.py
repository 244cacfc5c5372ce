#!/usr/bin/python3
"""The picture and view tools know the whole toolkit as the designer does: a scene holding the
colour pickers renders in sg_render and shows in sg_view (the square's red edge read by pixels);
sg_render --style finds the default sheet it carries without --sheet or DBI_RESOURCE_FILE; and a
scene sg_render refuses is refused with the reader's reason, not a general one."""
import os
import subprocess
import sys
import tempfile

from PIL import Image

BINARY = os.environ["DBI_BINARY_DIR"]
SG_RENDER = os.path.join(BINARY, "tools", "sg_render")
SG_VIEW = os.path.join(BINARY, "tools", "sg_view")

# A square of hue 0: near its right edge (saturation 0.9) halfway down (luminance 0.5), beside its
# marker, it is nearly pure red.
COLORS = """object Root: TsgPreviewShape
  Width = 200
  Height = 120
  Fill.Color = '#FFFFFFFF'
  object Quad: TsgColorQuad
    Position.Point = '(10,10)'
    Width = 100
    Height = 100
    Sat = 1
    Lum = 0.5
    Alpha = 1
  end
  object Picker: TsgColorPicker
    Position.Point = '(120,10)'
    Width = 20
    Height = 100
  end
  object Grad: TsgGradientEdit
    Position.Point = '(150,10)'
    Width = 40
    Height = 30
  end
end
"""
RED_EDGE = (100, 60)

REFUSED = [
    ("an unknown property", "object R: TsgPreviewShape\n  Width = 10\n  Height = 10\n"
     "  NoSuchProperty = 1\nend\n", "NoSuchProperty"),
    ("an unknown class", "object R: TsgPreviewShape\n  Width = 10\n  Height = 10\n"
     "  object C: TsgNoSuchShape\n  end\nend\n", "TsgNoSuchShape"),
    ("a root that is no visual object", "object R: TsgBrushObject\nend\n", "no visual object"),
]


def run(command, **extra):
    env = dict(os.environ, DBI_VIDEO_DRIVER="offscreen", **extra)
    env.pop("DISPLAY", None)
    env.pop("DBI_RESOURCE_FILE", None)
    return subprocess.run(command, capture_output=True, text=True, env=env, timeout=120)


def check_red_edge(tool, png):
    pixel = Image.open(png).convert("RGB").getpixel(RED_EDGE)
    if not (pixel[0] > 200 and pixel[1] < 60 and pixel[2] < 60):
        sys.exit("%s: the colour square is not drawn: %r at %r" % (tool, pixel, RED_EDGE))


def main():
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        scene = os.path.join(folder, "colors.txt")
        with open(scene, "w") as f:
            f.write(COLORS)
        out = os.path.join(folder, "render.png")
        result = run([SG_RENDER, scene, out])
        if result.returncode != 0:
            sys.exit("sg_render of the colour pickers: exit %d %s" % (result.returncode,
                                                                      result.stderr))
        check_red_edge("sg_render", out)
        shot = os.path.join(folder, "view.png")
        result = run([SG_VIEW, scene, "--screenshot", shot, "--exit-after", "3000"])
        if result.returncode != 0:
            sys.exit("sg_view of the colour pickers: exit %d %s" % (result.returncode,
                                                                    result.stderr))
        check_red_edge("sg_view", shot)

        style = os.path.join(folder, "style.png")
        result = run([SG_RENDER, "--style", "buttonstyle", style])
        if result.returncode != 0 or not os.path.exists(style):
            failed.append("--style without --sheet: exit %d %s" % (result.returncode,
                                                                   result.stderr))

        for what, text, reason in REFUSED:
            bad = os.path.join(folder, "bad.txt")
            with open(bad, "w") as f:
                f.write(text)
            result = run([SG_RENDER, bad, os.path.join(folder, "bad.png")])
            if result.returncode != 1 or reason not in result.stderr:
                failed.append("%s: exit %d, no %r in %r" % (what, result.returncode, reason,
                                                            result.stderr))
    if failed:
        sys.exit("\n".join(failed))
    print("the tools know the whole toolkit")


if __name__ == "__main__":
    main()
