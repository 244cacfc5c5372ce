#!/usr/bin/python3
"""A text box holding a long text, with 20,000 scroll bars bound to it: none can take the text,
and each says so in a notice. sg_render still reads the scene and
writes its picture with exit code 0, and what it says stays small: each notice quotes only the start
of the text and names both controls, only so many are written, and one last line says how many more
were left out. Standard error is read as it comes and the tool is stopped once it says far too much,
so a tool that says every notice whole fails here quickly instead of filling the machine."""
import os
import re
import resource
import selectors
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from scene_tools import TOOLS, bars_bound_to_text, sanitizer_reports  # noqa: E402

# A bar refuses the text at the cost of its start, so the sanitizer build reads them all too.
BARS = 20000
TEXT_LENGTH = 200000
START = "Long text "
# Far more than a hundred short notices and the summary take, far less than one long one.
MOST_SAID = 256 * 1024
# Far more than the scene and a picture take (a sanitizer build's books too), far less than
# keeping every notice whole.
MOST_MEMORY_KB = 2048 * 1024
# The tool says nothing while it reads the bars: alone on two cores the sanitizer build is
# silent for a minute of its 68 s; beside seven other tests on two busy cores the whole test
# took ten minutes. Room for a machine three times slower than that, within the runner's limit
# for this test (tests/CMakeLists.txt).
TIMEOUT = 1700
# Notices besides the bars' (the styles of so many bars may pass what a scene's controls may
# bring, and say so).
OTHER_NOTICES = 10


def run_bounded(command):
    """(exit code, what the tool said on standard error, whether it said too much): the tool is
    stopped once it has said more than MOST_SAID bytes or TIMEOUT has passed."""
    env = dict(os.environ, DBI_VIDEO_DRIVER="offscreen")
    env.pop("DISPLAY", None)
    tool = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    said = bytearray()
    too_much = False
    with selectors.DefaultSelector() as selector:
        selector.register(tool.stderr, selectors.EVENT_READ)
        while True:
            if not selector.select(TIMEOUT):
                tool.kill()
                break
            chunk = os.read(tool.stderr.fileno(), 65536)
            if not chunk:
                break
            said += chunk
            if len(said) > MOST_SAID:
                too_much = True
                tool.kill()
                break
    tool.stderr.close()
    return tool.wait(), said.decode("utf-8", "replace"), too_much


def main():
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "long_value.txt")
        png = os.path.join(folder, "long_value.png")
        with open(path, "w") as f:
            f.write(bars_bound_to_text(BARS, START + "w" * (TEXT_LENGTH - len(START))))
        code, said, too_much = run_bounded([os.path.join(TOOLS, "sg_render"), path, png])
        if too_much:
            sys.exit("sg_render said more than %d bytes; it begins: %s"
                     % (MOST_SAID, said[:600]))
        if code != 0 or sanitizer_reports(said):
            sys.exit("sg_render: exit %d %s" % (code, said[-2000:]))
        if not os.path.exists(png):
            failed.append("sg_render wrote no picture")
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        if peak > MOST_MEMORY_KB:
            failed.append("sg_render took %d KB at its peak" % peak)
    # What the tool said itself: the sanitizer build's leak checker may add its own lines after.
    lines = [line for line in said.splitlines() if line.startswith("sg_render: ")]
    notices = [line for line in lines if "cannot take the value" in line]
    if not notices:
        failed.append("no notice says a bar cannot take the text: " + said[:600])
    for line in notices:
        if not re.search(r"\bBar\d+\b", line) or "Source" not in line:
            failed.append("a notice does not name both controls: " + line[:300])
        if "'" + START + "w" not in line or "..." not in line:
            failed.append("a notice does not quote the start of the text, cut: " + line[:300])
        if len(line) > 400:
            failed.append("a notice of %d characters: %s" % (len(line), line[:300]))
    summary = re.fullmatch(r"sg_render: (\d+) more notices were left out", lines[-1]) \
        if lines else None
    if not summary:
        failed.append("the last line does not say how many notices were left out: "
                      + (lines[-1][:300] if lines else "(nothing said)"))
    elif not BARS <= int(summary.group(1)) + len(notices) <= BARS + OTHER_NOTICES:
        # Each bar gives a notice of its own, counted once although the tool reads the scene
        # twice: the count leaves none out and counts none twice.
        failed.append("%d notices said and %s left out, for %d bars"
                      % (len(notices), summary.group(1), BARS))
    if failed:
        sys.exit("\n".join(failed))
    print("sg_render read %d bars bound to a long text and said %d bytes"
          % (BARS, len(said.encode())))


if __name__ == "__main__":
    main()
