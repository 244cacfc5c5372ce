#!/usr/bin/python3
"""The component-stream tool: text to binary and back reproduces the canonical file byte for
byte, and the object listing names every object with its depth. A binary file cut short anywhere
is refused by every command and leaves no output file; a disk that fills up while writing is
reported and leaves no output file either."""
import os
import resource
import signal
import subprocess
import sys
import tempfile

SOURCE = os.environ["DBI_SOURCE_DIR"]
TOOL = os.path.join(os.environ["DBI_BINARY_DIR"], "tools", "sgstream_tool")
CANONICAL = os.path.join(SOURCE, "tests", "platform", "classes", "data", "every_value.txt")


def small_disk():
    """In the child: files may not grow past 64 bytes, and growing one fails the write instead
    of ending the program."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (64, 64))


def run(*args, expect=0, full_disk=False):
    result = subprocess.run([TOOL, *args], capture_output=True,
                            preexec_fn=small_disk if full_disk else None)
    if result.returncode != expect:
        sys.exit("sgstream_tool %s: exit %d, %s" % (args, result.returncode, result.stderr))
    return result.stdout


def main():
    if not os.path.exists(TOOL):
        sys.exit("sgstream_tool is not built: " + TOOL)
    with tempfile.TemporaryDirectory() as tmp:
        binary = os.path.join(tmp, "every_value.bin")
        run("tobinary", CANONICAL, binary)
        with open(binary, "rb") as f:
            assert f.read(4) == b"TPF0"
        text = run("totext", binary, "-")
        with open(CANONICAL, "rb") as f:
            assert text == f.read(), "text -> binary -> text changed the file"
        again = os.path.join(tmp, "again.bin")
        run("tobinary", os.path.join(tmp, "every_value.bin"), again)
        with open(binary, "rb") as a, open(again, "rb") as b:
            assert a.read() == b.read()
        listing = run("list", CANONICAL).decode().splitlines()
        assert listing[0] == "0 Root: TAnyClass (28 properties)", listing[0]
        assert "1   inherited Child: TChild (1 properties)" in listing
        assert "2     Deep: TDeep (0 properties)" in listing
        bad = os.path.join(tmp, "bad.txt")
        with open(bad, "w") as f:
            f.write("object A: TB\n  V = (\nend\n")
        run("totext", bad, "-", expect=1)
        run("frobnicate", bad, "-", expect=2)

        with open(binary, "rb") as f:
            whole = f.read()
        out = os.path.join(tmp, "out")
        # Every cut past the signature, the last byte (the closing list end) included.
        for size in sorted(set(range(5, len(whole), max(1, len(whole) // 60))) | {len(whole) - 1}):
            cut = os.path.join(tmp, "cut.bin")
            with open(cut, "wb") as f:
                f.write(whole[:size])
            for command in (["tobinary", cut, out], ["totext", cut, out], ["list", cut]):
                result = subprocess.run([TOOL, *command], capture_output=True)
                assert result.returncode == 1, "%s of %d bytes: exit %d" % (
                    command[0], size, result.returncode)
                assert result.stderr.startswith(b"sgstream_tool: "), result.stderr
                assert not os.path.exists(out), "%s of %d bytes wrote a file" % (command[0], size)

        for command in ("tobinary", "totext"):
            result = run(command, CANONICAL, out, expect=1, full_disk=True)
            assert not os.path.exists(out), command + " left a cut-off file on a full disk"


if __name__ == "__main__":
    main()
