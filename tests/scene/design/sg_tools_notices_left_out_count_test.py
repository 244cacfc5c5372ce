#!/usr/bin/python3
"""101, 105 and 150 scroll bars bound to a text box holding a text that is no number: each bar
says it cannot take the value. sg_render, sg_view and sg_designer each say the first hundred
notices and close with one line that counts the others exactly, each once, although each tool
reads the scene twice (once to check it and take its size, once to show it): a count too high
fails here as well as one too low. The 150 bars are also named with a long start they share, so
that notices which differ only past it are told apart."""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from scene_tools import (SCENE_TOOLS, bars_bound_to_text, run_offscreen,  # noqa: E402
                         sanitizer_reports, tool_command)

SAID = 100
# Bar names of 236 characters or fewer that differ only in their last few.
LONG_NAME = "Bar" + "x" * 230


def main():
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        for bars, name in ((101, "Bar"), (105, "Bar"), (150, "Bar"), (150, LONG_NAME)):
            path = os.path.join(folder, "bars%d_%d.txt" % (bars, len(name)))
            with open(path, "w") as f:
                f.write(bars_bound_to_text(bars, "no number", name))
            for tool in SCENE_TOOLS:
                result = run_offscreen(tool_command(
                    tool, path, os.path.join(folder, "out.png"), screenshot=False))
                if result.returncode != 0 or sanitizer_reports(result.stderr):
                    failed.append("%s, %d bars: exit %d %s" % (tool, bars, result.returncode,
                                                               result.stderr[-2000:]))
                    continue
                # The tool's own lines: the sanitizer build's leak checker may add its own.
                own = [line for line in result.stderr.splitlines()
                       if line.startswith(tool + ": ")]
                notices = [line for line in own if re.fullmatch(
                    tool + ": " + name + r"\d+ cannot take the value 'no number' of Source, .*",
                    line)]
                closing = re.fullmatch(tool + r": (\d+) more notices were left out",
                                       own[-1]) if own else None
                if len(notices) != SAID or len(set(notices)) != SAID:
                    failed.append("%s, %d bars: %d notices said (%d distinct), not %d"
                                  % (tool, bars, len(notices), len(set(notices)), SAID))
                if len(own) != SAID + 1 or not closing:
                    failed.append("%s, %d bars: the tool said %d lines, the last %r"
                                  % (tool, bars, len(own), own[-1:] and own[-1]))
                elif int(closing.group(1)) != bars - SAID:
                    failed.append("%s, %d bars named %s...: %s, where %d were"
                                  % (tool, bars, name[:8], own[-1], bars - SAID))
    if failed:
        sys.exit("\n".join(failed))
    print("each tool counts the notices it left out exactly")


if __name__ == "__main__":
    main()
