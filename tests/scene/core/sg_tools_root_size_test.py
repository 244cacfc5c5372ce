"""The picture and view tools refuse a root whose size no picture or window can have (a hostile
file's 1e30 or 3e38), with a message and a failing exit, instead of turning it into a window
size that does not fit an int."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import xvfb_harness as xh  # noqa: E402

SG_RENDER = os.path.join(xh.BINARY_DIR, "tools", "sg_render")


class HugeRoots(unittest.TestCase):
    def run_tool(self, *command):
        env = dict(os.environ, DBI_VIDEO_DRIVER="offscreen")
        env.pop("DISPLAY", None)
        return subprocess.run(command, capture_output=True, text=True, timeout=120, env=env)

    def scenes(self):
        for width, height in (("1e30", "100"), ("100", "3e38"), ("1e38", "1e38")):
            folder = tempfile.mkdtemp(prefix="sg-huge-")
            path = os.path.join(folder, "huge.txt")
            with open(path, "w") as f:
                f.write("object Root: TsgPreviewShape\n  Width = %s\n  Height = %s\nend\n"
                        % (width, height))
            yield folder, path

    @unittest.skipIf(xh.missing(SG_RENDER, tools=()), xh.missing(SG_RENDER, tools=()))
    def test_sg_render_refuses_the_size(self):
        for folder, path in self.scenes():
            out = os.path.join(folder, "out.png")
            done = self.run_tool(SG_RENDER, path, out)
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertIn("larger than any picture or window can be", done.stderr)
            self.assertFalse(os.path.exists(out))

    @unittest.skipIf(xh.missing(xh.SG_VIEW, tools=()), xh.missing(xh.SG_VIEW, tools=()))
    def test_sg_view_refuses_the_size(self):
        for folder, path in self.scenes():
            done = self.run_tool(xh.SG_VIEW, path, "--exit-after", "100")
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertIn("larger than any picture or window can be", done.stderr)


if __name__ == "__main__":
    unittest.main()
