"""A window program whose X server goes away ends with a message instead of running on: the view
tool shows a scene on a private Xvfb, the server is killed, and the tool must end by itself, with
a non-zero exit code and a line on standard error that says the display was lost. The wait is
bounded (generously, for the sanitizer build); it checks that the program ends, not how fast."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import xvfb_harness as xh  # noqa: E402

SCENE = os.path.join(xh.SOURCE_DIR, "tools/scenes/controls.txt")
# The tool's own safety net would end it after this long; the test must see it end well before.
EXIT_AFTER_MS = 3600 * 1000


def missing():
    if not os.path.exists(xh.SG_VIEW) or not os.path.exists(SCENE):
        return "sg_view or its scene is missing"
    return xh.missing()


@unittest.skipIf(missing(), missing())
class DisplayLost(xh.XvfbTestCase):
    def test_the_program_ends_with_a_message_when_the_display_goes_away(self):
        view, _ = self.open_view(SCENE, exit_after=EXIT_AFTER_MS)
        self.display.stop()
        code = view.finish(timeout=120)
        self.assertNotEqual(code, 0, view.said())
        self.assertTrue(any("connection to the display was lost" in line for line in view.err),
                        view.said())


if __name__ == "__main__":
    unittest.main()
