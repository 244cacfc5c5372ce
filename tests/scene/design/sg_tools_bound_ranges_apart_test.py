#!/usr/bin/python3
"""Bars bound to each other whose ranges share no value: a scroll bar (0 to 100) bound to a bar
(200 to 300) that is bound back to it, for two scroll bars, two track bars and a scroll bar with
a track bar; and a ring of 10,000 such bars (2,000 in the sanitizer build). Each of the three
scene tools reads each scene and ends by itself with exit code 0 and no report of a fault, says
on standard error one notice naming each pair, and one naming two bars of the ring; the pairs
are drawn. A ring bound against the order the file names its bars (each bound to the one after
it) is named once as well; what reading either ring costs is the benchmarks'
(sg_bound_shapes_bench, sg_designer_ring_bench).
Under the sanitizers the designer spends most of five minutes on the ring of 10,000; a ring of
2,000 is read, handed round and named the same way, under the same checks."""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from scene_tools import (bar_bound_to, each_tool_on, exit_failure,  # noqa: E402
                         picture_failure, ring_of_bars_apart, sanitizer_reports)
from xvfb_harness import sanitized_build  # noqa: E402

PAIRS = [("TsgScrollBar", "TsgScrollBar"), ("TsgTrackBar", "TsgTrackBar"),
         ("TsgScrollBar", "TsgTrackBar")]
RING = 2000 if sanitized_build() else 10000
# Each bar bound to the one after it: as many as show that the ring is named once.
RING_AGAINST_THE_FILE = 1000


def pairs_scene():
    text = "object Root: TsgPreviewShape\n  Width = 320\n  Height = %d\n" % (48 * len(PAIRS) + 8)
    for n, (low_cls, high_cls) in enumerate(PAIRS):
        text += bar_bound_to(low_cls, "Low%d" % n, 0, 100, "High%d" % n, 4 + 48 * n)
        text += bar_bound_to(high_cls, "High%d" % n, 200, 300, "Low%d" % n, 24 + 48 * n)
    return text + "end\n"


def notices_naming(stderr, tool, names):
    return [line for line in stderr.splitlines()
            if line.startswith(tool + ":") and all(re.search(r"\b%s\b" % n, line) for n in names)]


def main():
    failed = []
    for tool, result, png in each_tool_on(pairs_scene(), "pairs_apart.txt"):
        if result.returncode != 0 or sanitizer_reports(result.stderr):
            failed.append(exit_failure(tool, result))
            continue
        for n in range(len(PAIRS)):
            named = notices_naming(result.stderr, tool, ["Low%d" % n, "High%d" % n])
            if len(named) != 1 or "cannot agree" not in named[0]:
                failed.append("%s: no single notice naming Low%d and High%d: %s"
                              % (tool, n, n, result.stderr))
        problem = picture_failure(tool, result, png, "bars")
        if problem:
            failed.append(problem)
    for size, step in ((RING, -1), (RING_AGAINST_THE_FILE, 1)):
        for tool, result, png in each_tool_on(ring_of_bars_apart(size, step), "ring_apart.txt"):
            if result.returncode != 0 or sanitizer_reports(result.stderr):
                failed.append(exit_failure(tool, result))
                continue
            named = [line for line in result.stderr.splitlines()
                     if line.startswith(tool + ":") and "cannot agree" in line
                     and len(re.findall(r"\bRing\d+\b", line)) == 2]
            if len(named) != 1:
                failed.append("%s: no single notice naming two bars of the ring of %d, each "
                              "bound to the one %s it: %s"
                              % (tool, size, "after" if step > 0 else "before",
                                 result.stderr[:2000]))
    if failed:
        sys.exit("\n".join(failed))
    print("the tools read bars bound with ranges apart, end and name them")


if __name__ == "__main__":
    main()
