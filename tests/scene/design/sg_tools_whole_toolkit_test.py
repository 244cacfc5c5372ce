#!/usr/bin/python3
"""The picture and view tools know the whole toolkit as the designer does: a scene holding the
colour pickers renders in sg_render and shows in sg_view (the square's red edge read by pixels);
sg_render --style finds the default sheet it carries without --sheet or DBI_RESOURCE_FILE; a scene
either tool refuses is refused with the reader's reason, not a general one, in sg_view whether or
not --size spares it the root's size; and a scene naming event handlers, as the installer's windows
do, is read by both with its handlers left unset."""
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
    ("a malformed text", "object R: TsgPreviewShape\n  Width = \nend\n", "expected on line"),
    ("no scene at all", "\x01\x02 not a scene", "signature"),
]

# A button naming a handler of the program the scene was made for, and a red square to find.
HANDLERS = """object Root: TsgPreviewShape
  Width = 120
  Height = 60
  Fill.Color = '#FFFFFFFF'
  object Red: TsgRectangle
    Position.Point = '(10,10)'
    Width = 40
    Height = 40
    Fill.Color = '#FFFF0000'
  end
  object Yes: TsgButton
    Position.Point = '(60,10)'
    Width = 50
    Height = 24
    OnClick = ButtonYesClick
  end
end
"""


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

        bad = os.path.join(folder, "bad.txt")
        tools = [("sg_render", [SG_RENDER, bad, os.path.join(folder, "bad.png")]),
                 ("sg_view", [SG_VIEW, bad, "--exit-after", "2000"]),
                 ("sg_view --size", [SG_VIEW, bad, "--size", "50x50", "--exit-after", "2000"])]
        for what, text, reason in REFUSED:
            with open(bad, "w") as f:
                f.write(text)
            for tool, command in tools:
                result = run(command)
                if result.returncode != 1 or reason not in result.stderr:
                    failed.append("%s of %s: exit %d, no %r in %r" % (
                        tool, what, result.returncode, reason, result.stderr))

        handlers = os.path.join(folder, "handlers.txt")
        with open(handlers, "w") as f:
            f.write(HANDLERS)
        for tool, command, picture in (
                ("sg_render", [SG_RENDER, handlers, out], out),
                ("sg_view", [SG_VIEW, handlers, "--screenshot", shot, "--exit-after", "3000"],
                 shot)):
            if os.path.exists(picture):
                os.remove(picture)
            result = run(command)
            if result.returncode != 0 or not os.path.exists(picture):
                failed.append("%s of a scene naming handlers: exit %d %s" % (
                    tool, result.returncode, result.stderr))
            elif Image.open(picture).convert("RGB").getpixel((30, 30)) != (255, 0, 0):
                failed.append("%s of a scene naming handlers: no red square" % tool)
    if failed:
        sys.exit("\n".join(failed))
    print("the tools know the whole toolkit")


if __name__ == "__main__":
    main()
