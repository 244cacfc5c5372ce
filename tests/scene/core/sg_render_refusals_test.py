#!/usr/bin/python3
"""The picture tools tell the truth: sg_render and sg_view --screenshot write a whole PNG or no
file at all, and end with a message and exit code 1 when the disk fills up, when the picture
would have no pixels, or (sg_render, as sg_view) when the root is of a class the toolkit does not
know. Each tool runs as a process; a full disk is a file size limit in the child."""
import os
import resource
import signal
import subprocess
import sys
import tempfile

BINARY = os.environ["DBI_BINARY_DIR"]
SG_RENDER = os.path.join(BINARY, "tools", "sg_render")
SG_VIEW = os.path.join(BINARY, "tools", "sg_view")

SCENE = """object Root: TsgPreviewShape
  Width = 40
  Height = 30
  Fill.Color = '#FF2050C0'
end
"""


def small_disk():
    """In the child: no file may grow past 64 bytes; growing one fails the write instead of
    ending the program."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (64, 64))


def run(command, full_disk=False):
    env = dict(os.environ, DBI_VIDEO_DRIVER="offscreen")
    env.pop("DISPLAY", None)
    return subprocess.run(command, capture_output=True, env=env, timeout=600,
                          preexec_fn=small_disk if full_disk else None)


def check(case, result, code, stderr_start, folder, made=None):
    if result.returncode != code:
        sys.exit("%s: exit %d (not %d)\n%s" % (case, result.returncode, code, result.stderr))
    if not result.stderr.startswith(stderr_start):
        sys.exit("%s: no message %r: %r" % (case, stderr_start, result.stderr))
    left = sorted(set(os.listdir(folder)) - {"scene.txt", "zero.txt", "unknown.txt"})
    expected = [made] if made else []
    if left != expected:
        sys.exit("%s: files left %r, expected %r" % (case, left, expected))


def main():
    for tool in (SG_RENDER, SG_VIEW):
        if not os.path.exists(tool):
            sys.exit(os.path.basename(tool) + " is not built")
    with tempfile.TemporaryDirectory() as folder:
        scene = os.path.join(folder, "scene.txt")
        zero = os.path.join(folder, "zero.txt")
        unknown = os.path.join(folder, "unknown.txt")
        with open(scene, "w") as f:
            f.write(SCENE)
        with open(zero, "w") as f:
            f.write(SCENE.replace("Width = 40", "Width = 0").replace("Height = 30", "Height = 0"))
        with open(unknown, "w") as f:
            f.write(SCENE.replace("TsgPreviewShape", "TsgNoSuchShape"))
        out = os.path.join(folder, "out.png")

        check("sg_render", run([SG_RENDER, scene, out]), 0, b"", folder, "out.png")
        with open(out, "rb") as f:
            assert f.read(8) == b"\x89PNG\r\n\x1a\n"
        os.remove(out)
        check("sg_render on a full disk", run([SG_RENDER, scene, out], full_disk=True), 1,
              b"sg_render: ", folder)
        check("sg_render of a 0 x 0 root", run([SG_RENDER, zero, out]), 1, b"sg_render: ", folder)
        check("sg_render of an unknown root class", run([SG_RENDER, unknown, out]), 1,
              b"sg_render: ", folder)
        check("sg_view of an unknown root class",
              run([SG_VIEW, unknown, "--screenshot", out, "--exit-after", "2000"]), 1,
              b"sg_view: ", folder)

        view = [SG_VIEW, scene, "--screenshot", out, "--exit-after", "5000"]
        check("sg_view --screenshot", run(view), 0, b"sg_view: wrote ", folder, "out.png")
        os.remove(out)
        result = run(view, full_disk=True)
        check("sg_view --screenshot on a full disk", result, 1, b"sg_view: cannot write ", folder)
        assert b"wrote" not in result.stderr, result.stderr


if __name__ == "__main__":
    main()
