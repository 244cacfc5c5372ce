#!/usr/bin/python3
"""The three scene tools read a scene's text alike: a scene holding 'héllo wörld €' and, on
another line, a byte that is not UTF-8 draws the same picture in sg_render, in sg_view's window
and in the designer's design window, and that picture is the one of the same scene written with
the characters' numbers (the stray byte one U+FFFD): one bad byte never makes the whole file
read in another code page."""
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops

BINARY = os.environ["DBI_BINARY_DIR"]
TOOLS = os.path.join(BINARY, "tools")

SCENE = """object Root: TsgPreviewShape
  Width = 300
  Height = 80
  Fill.Color = '#FFFFFFFF'
  object Greeting: TsgText
    Position.Point = '(4,4)'
    Width = 290
    Height = 30
    Text = %s
  end
  object Stray: TsgText
    Position.Point = '(4,40)'
    Width = 290
    Height = 30
    Text = %s
  end
end
"""
AS_BYTES = SCENE.encode() % ("'héllo wörld €'".encode(), b"'bad \xff byte'")
BY_NUMBERS = (SCENE % ("'h'#233'llo w'#246'rld '#8364", "'bad '#65533' byte'")).encode()


def run(command):
    env = dict(os.environ, DBI_VIDEO_DRIVER="offscreen")
    env.pop("DISPLAY", None)
    return subprocess.run(command, capture_output=True, text=True, env=env, timeout=300)


def picture(tool, scene, png):
    if tool == "sg_render":
        command = [os.path.join(TOOLS, tool), scene, png]
    else:
        command = [os.path.join(TOOLS, tool), scene, "--screenshot", png, "--exit-after", "2000"]
    result = run(command)
    if result.returncode != 0 or not os.path.exists(png):
        sys.exit("%s of %s: exit %d %s" % (tool, scene, result.returncode, result.stderr))
    return Image.open(png).convert("RGB")


def main():
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        scenes = {}
        for name, data in (("bytes", AS_BYTES), ("numbers", BY_NUMBERS)):
            scenes[name] = os.path.join(folder, name + ".txt")
            with open(scenes[name], "wb") as f:
                f.write(data)
        reference = picture("sg_render", scenes["numbers"], os.path.join(folder, "numbers.png"))
        # On the white ground, the text is all that is not white.
        if ImageChops.invert(reference).getbbox() is None:
            sys.exit("the reference picture shows no text")
        for tool in ("sg_render", "sg_view", "sg_designer"):
            shown = picture(tool, scenes["bytes"], os.path.join(folder, tool + ".png"))
            differ = ImageChops.difference(reference, shown).getbbox()
            if shown.size != reference.size or differ:
                failed.append("%s draws the scene's text otherwise than its numbers say: "
                              "differs in %r" % (tool, differ))
    if failed:
        sys.exit("\n".join(failed))
    print("the tools read the scene's text alike")


if __name__ == "__main__":
    main()
