"""The harness of the window tests that run a real program under Xvfb and drive it with xdotool.

A test case derives from `XvfbTestCase`: every test gets a private display (Xvfb started with
-displayfd, so no display number is guessed), programs started through `launch` are read line by
line on threads and ended with the test. Nothing waits for a fixed time on the program: windows
are polled for (`Program.wait_window`, `Program.wait_windows`), output is polled for
(`Program.wait_line`), and between two input steps the harness waits until the program and the
X server have gone quiet (`Program.wait_idle`), so a slow build (the sanitizer one) only makes a
test slower. The programs trace the input they read (DBI_TRACE_INPUT): a wait for a window to
take the keyboard, or for what a key does, that fails says which window the X server gives the
keyboard to, which one the program took for it and the last input it read
(`Program.keyboard_report`). The waits are bounded generously; only pauses that shape the input
itself (a held button, two clicks that must not make a double click) remain as sleeps in the
tests.

`Display` is the one place where a private screen is started and configured: the installer's
window tests share one per class (`SharedDisplay`), the benchmarks hold one for their run, and
the C++ tests ask this file for one (`--serve`).

`run_view` is the common runner of the view tool: it opens a scene, waits for the first paint,
plays xdotool steps, saves a screenshot with F12, ends the tool with Escape and answers its
printed lines."""
import os
import shutil
import subprocess
import threading
import time
import unittest

import x11_keys

BINARY_DIR = os.environ.get("DBI_BINARY_DIR", "")
SOURCE_DIR = os.environ.get("DBI_SOURCE_DIR", "")
SG_VIEW = os.path.join(BINARY_DIR, "tools", "sg_view")
TOOLS = ("Xvfb", "xdotool")

# Upper bounds of the waits, in seconds: a sanitized build runs 5-10 times slower than the
# default one, and a loaded machine slower still. They are only reached when a test fails.
WINDOW_TIMEOUT = 240
LINE_TIMEOUT = 120
EXIT_TIMEOUT = 240
IDLE_TIMEOUT = 30
XDOTOOL_TIMEOUT = 60
# Safety net for a program left running by a failed test: it ends itself after this many ms.
EXIT_AFTER_MS = 600000
# Where the window tests save what the screen showed, for a look.
SHOTS = os.path.join(BINARY_DIR or "/tmp", "screenshots")
# How long a test waits for the screen to show what it expects.
SCREEN_TIMEOUT = 60


def sanitized_build():
    """Whether the build under test is the sanitizer build."""
    if not BINARY_DIR:
        return False
    cache = os.path.join(BINARY_DIR, "CMakeCache.txt")
    return os.path.exists(cache) and "DBI_SANITIZE:BOOL=ON" in open(cache, encoding="utf-8").read()


def missing(*binaries, tools=TOOLS):
    """Why the tests cannot run here (a binary not built, a tool not installed), or None."""
    for path in binaries:
        if not os.path.exists(path):
            return os.path.basename(path) + " is not built"
    for tool in tools:
        if not shutil.which(tool):
            return tool + " is not installed"
    return None


def on_display(env, name=None):
    """A copy of env whose programs open real windows on the display `name` (by default the one
    env names already): a failed connection is an error, never a quiet fall back to the
    offscreen driver of the unit tests."""
    shown = dict(env)
    if name:
        shown["DISPLAY"] = name
    shown["DBI_VIDEO_DRIVER"] = "x11"
    shown.pop("SDL_VIDEODRIVER", None)
    # What a failed wait for the keyboard shows of the program's side.
    shown["DBI_TRACE_INPUT"] = "1"
    return shown


class Display:
    """A private Xvfb screen; `env` is the environment that shows windows on it."""

    def __init__(self, size="800x600x24", fbdir=None):
        read, write = os.pipe()
        # -noreset: by default the server resets whenever its last client leaves (the probe
        # below, each xdotool call), and a program connecting during the reset is refused.
        # -r: no key repeats. xdotool sends a key's press and its release apart, and on a busy
        # machine it can wait for the processor between them past the repeat delay; the server
        # would then repeat the key, and one Down sent would move a selection two rows.
        command = ["Xvfb", "-displayfd", str(write), "-screen", "0", size, "-nolisten", "tcp",
                   "-noreset", "-r"]
        if fbdir:
            command += ["-fbdir", fbdir]
        self.process = subprocess.Popen(command, pass_fds=(write,), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as display:
            number = display.readline().strip()
        if not number:
            self.stop()
            raise RuntimeError("Xvfb gave no display")
        self.name = ":" + number
        self._wait_accepting(number)
        self.env = on_display(os.environ, self.name)

    def __enter__(self):
        return self

    def __exit__(self, *failure):
        self.stop()

    def _wait_accepting(self, number, timeout=60):
        """Waits until the server takes connections on its socket, so that a program started
        next does not find the display unavailable on a loaded machine."""
        import socket
        path = "/tmp/.X11-unix/X" + number
        deadline = time.monotonic() + timeout
        while True:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
                try:
                    probe.connect(path)
                    return
                except OSError:
                    pass
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError("Xvfb takes no connections on :" + number)
            time.sleep(0.05)

    def stop(self):
        # Ended politely, Xvfb removes its lock file and socket for the next display.
        end_process(self.process)


def end_process(process, grace=10):
    """Asks a helper process (a display, a window manager) to end, and kills it when it has not
    within `grace` seconds: a helper stuck in its own shutdown on a loaded machine must not fail
    the tests it served."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            process.kill()
    process.wait(timeout=30)


def read_words(picture):
    """The words on a PIL picture as tesseract reads them, lower case, on one line (enlarged
    three times first, as small interface fonts need)."""
    import io
    data = io.BytesIO()
    picture.resize((picture.width * 3, picture.height * 3)).save(data, format="PNG")
    # One thread: tesseract's thread pool crawls on a machine pinned to a few cores.
    result = subprocess.run(["tesseract", "stdin", "stdout", "-l", "eng"],
                            input=data.getvalue(), capture_output=True, timeout=120,
                            env=dict(os.environ, OMP_THREAD_LIMIT="1"))
    return " ".join(result.stdout.decode("utf-8", "replace").split()).lower()


def xdotool(env, *args, timeout=XDOTOOL_TIMEOUT, check=True):
    """Runs xdotool on the display of env; answers its standard output. Text typed must have
    its keys on the display's map (x11_keys)."""
    if args and args[0] == "type":
        x11_keys.check_typed(env.get("DISPLAY"), args)
    run = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                         timeout=timeout)
    if check and run.returncode != 0:
        raise AssertionError("xdotool %s failed (%d): %s"
                             % (" ".join(args), run.returncode, run.stderr.strip()))
    return run.stdout


def _run_time(pid):
    """Nanoseconds every thread of the process has run so far (0 once it is gone)."""
    total = 0
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return 0
    for task in tasks:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as stat:
                total += int(stat.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def is_working(pid):
    """Whether a thread of the process runs, waits for the processor or for the disk (on a busy
    machine a program with work to do may get little of the processor, but it is not asleep)."""
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return False
    for task in tasks:
        try:
            with open("/proc/%d/task/%s/stat" % (pid, task)) as stat:
                # The state follows the name in parentheses, which may itself hold any byte.
                if stat.read().rpartition(")")[2].split()[0] in ("R", "D"):
                    return True
        except (OSError, IndexError):
            pass
    return False


def wait_idle(pids, timeout=IDLE_TIMEOUT, quiet=0.1, share=0.1, stop=None):
    """Waits until the processes together have taken less than `share` of a core during the
    last `quiet` seconds (or stop() holds). Answers False when they stay busy (an animation)
    for `timeout` seconds; never fails, as being busy is no fault."""
    samples = []
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        now = time.monotonic()
        samples.append((now, sum(_run_time(pid) for pid in pids)))
        while len(samples) > 1 and now - samples[1][0] >= quiet:
            samples.pop(0)
        first_time, first_run = samples[0]
        if now - first_time >= quiet and samples[-1][1] - first_run < share * quiet * 1e9:
            return True
        if stop and stop():
            return True
        time.sleep(0.01)
    return False


class Program:
    """A program running on a display, its standard output and error read line by line; with
    `steps`, its standard input is a pipe that `tell` writes to."""

    def __init__(self, command, env, display=None, steps=False):
        self.env = env
        self.display = display
        self.out = []
        self.err = []
        self._changed = threading.Condition()
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE,
                                        stdin=subprocess.PIPE if steps else None, text=True,
                                        errors="replace")
        self._readers = [threading.Thread(target=self._read, args=(stream, lines), daemon=True)
                         for stream, lines in ((self.process.stdout, self.out),
                                               (self.process.stderr, self.err))]
        for reader in self._readers:
            reader.start()

    def _read(self, stream, lines):
        for line in stream:
            with self._changed:
                lines.append(line.rstrip("\n"))
                self._changed.notify_all()
        with self._changed:
            self._changed.notify_all()

    @property
    def pid(self):
        return self.process.pid

    def said(self, tail=60):
        """The last lines of both streams, for failure messages."""
        with self._changed:
            return "\n".join(self.out[-tail:] + ["-- stderr --"] + self.err[-tail:])

    def _fail(self, what, explain=None):
        said = self.said()
        if explain:
            said += "\n" + explain()
        raise AssertionError("%s (exit %s)\n%s" % (what, self.process.poll(), said))

    def keyboard_report(self, tail=20):
        """Where the keyboard is, for the failure of a wait for it: the window the X server gives
        it to, the program's windows by name, and the program's last input as it traced it (each
        press, release, key and focus event read, with the window it took for the keyboard's:
        "read" as its events told it, "display" as the server answered it)."""
        import x11_requests
        try:
            holder = x11_requests.input_focus(self.env["DISPLAY"])
        except (AssertionError, OSError) as error:
            holder = "unknown (%s)" % error
        windows = ", ".join("%s %r" % (w, xdotool(self.env, "getwindowname", w,
                                                  check=False).strip())
                            for w in self.windows()) or "none"
        with self._changed:
            traced = [line for line in self.err if line.startswith("[input] ")][-tail:]
        return "\n".join(["the X server gives the keyboard to: %s" % holder,
                          "the program's windows shown: %s" % windows,
                          "the program's last input (DBI_TRACE_INPUT):"] +
                         (traced or ["(nothing traced)"]))

    def wait_line(self, predicate, start=0, stream="out", timeout=LINE_TIMEOUT, what=None,
                  explain=None):
        """Waits for a line of the stream ("out" or "err"), at index `start` or later, that
        the predicate (or string) accepts; answers the index after it. On failure the text
        explain() answers is added (keyboard_report, for a line a key should bring)."""
        lines = self.out if stream == "out" else self.err
        test = predicate if callable(predicate) else (lambda line: line == predicate)
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                for index in range(start, len(lines)):
                    if test(lines[index]):
                        return index + 1
                start = max(start, len(lines))
                left = deadline - time.monotonic()
                if left <= 0 or (self.process.poll() is not None and
                                 not any(r.is_alive() for r in self._readers)):
                    self._fail("no line %s" % (what or repr(predicate)), explain)
                self._changed.wait(min(left, 0.1))

    def tell(self, line=None):
        """Writes the line to the program's standard input; None ends the input."""
        try:
            if line is None:
                self.process.stdin.close()
            else:
                self.process.stdin.write(line + "\n")
                self.process.stdin.flush()
        except BrokenPipeError:
            self._fail("the program ended before it was told %r" % line)

    def windows(self, visible=True):
        """The program's (visible) windows as xdotool names them."""
        args = ["search"] + (["--onlyvisible"] if visible else []) + ["--pid", str(self.pid)]
        return xdotool(self.env, *args, check=False).split()

    def wait_windows(self, enough, timeout=WINDOW_TIMEOUT, what="windows", by_name=False):
        """Waits until the number of the program's visible windows satisfies `enough`; with
        `by_name`, `enough` is given the windows themselves (one shown as another goes leaves
        the number as it was)."""
        deadline = time.monotonic() + timeout
        while True:
            found = self.windows()
            if enough(found if by_name else len(found)):
                return found
            if self.process.poll() is not None:
                self._fail("the program ended while waiting for %s" % what)
            if time.monotonic() > deadline:
                self._fail("%s: %d windows shown" % (what, len(found)))
            time.sleep(0.05)

    def wait_in_place_of(self, going, before, what):
        """Waits until none of the windows `going` (a menu, say) is shown and a window that was
        not among `before` is, whichever of the two happens first; answers the new windows."""
        found = self.wait_windows(
            lambda windows: not going & set(windows) and set(windows) - before,
            what=what, by_name=True)
        return sorted(set(found) - before)

    def wait_window(self, name, timeout=WINDOW_TIMEOUT):
        """Waits for the program's visible window whose title holds `name`; answers its id."""
        deadline = time.monotonic() + timeout
        while True:
            # --all: the window must match both, the program and the title.
            found = xdotool(self.env, "search", "--all", "--onlyvisible", "--pid", str(self.pid),
                            "--name", name, check=False).split()
            if found:
                return found[0]
            if self.process.poll() is not None:
                self._fail("the program ended before its window %r showed" % name)
            with self._changed:
                no_video = [line for line in self.err if "cannot start SDL video" in line]
            if no_video:
                self._fail("the program cannot show windows on %s" % self.env.get("DISPLAY"))
            if time.monotonic() > deadline:
                self._fail("no window %r within %d s" % (name, timeout))
            time.sleep(0.05)

    def wait_keyboard(self, window, what="the clicked window taking the keyboard",
                      timeout=WINDOW_TIMEOUT):
        """Waits until the X server gives the keyboard to the window. With no window manager a
        click gives it once its button is let go, which a busy program may come to after it has
        said what the press chose: a key sent before would still go to the window that held the
        keyboard. A failure says what keyboard_report sees."""
        deadline = time.monotonic() + timeout
        while xdotool(self.env, "getwindowfocus", "-f", check=False).strip() != window:
            if time.monotonic() > deadline:
                self._fail("%s: window %s does not hold the keyboard within %d s"
                           % (what, window, timeout), self.keyboard_report)
            time.sleep(0.05)

    def wait_pointer_over(self, window, what="the pointer over the window",
                          timeout=WINDOW_TIMEOUT):
        """Waits until the X server finds `window` under the pointer, as it does for a click. A
        window shown need not take the pointer yet: with no compositing manager a window's
        transparent pixels are cut out of its shape, and a popup that fades in is transparent
        until it is first drawn, so a click there lands on the window below."""
        deadline = time.monotonic() + timeout
        while True:
            place = dict(line.split("=", 1) for line in xdotool(
                self.env, "getmouselocation", "--shell", check=False).split() if "=" in line)
            if place.get("WINDOW") == window:
                return
            if time.monotonic() > deadline:
                self._fail("%s: the pointer is over window %s, not %s"
                           % (what, place.get("WINDOW"), window), self.keyboard_report)
            time.sleep(0.05)

    def wait_idle(self, timeout=IDLE_TIMEOUT):
        """Waits until the program and the X server have dealt with the input sent so far
        (events are queued in order, but a slow program must not see two steps as one)."""
        pids = [self.pid] + ([self.display.process.pid] if self.display else [])
        return wait_idle(pids, timeout, stop=lambda: self.process.poll() is not None)

    def finish(self, timeout=EXIT_TIMEOUT):
        """Waits for the program to end; answers its exit code once all its output is read."""
        try:
            code = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self._fail("the program did not end within %d s" % timeout)
        for reader in self._readers:
            reader.join(timeout=30)
        return code

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=30)
        for reader in self._readers:
            reader.join(timeout=30)
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            if stream:
                try:
                    stream.close()
                except BrokenPipeError:
                    pass


class SharedDisplay:
    """Mixed into a test case before unittest.TestCase: one private display for all the tests
    of the class, started before the first and ended after the last; `display.env` shows
    windows on it."""

    SCREEN = "1024x768x24"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.display = Display(cls.SCREEN)
        cls.addClassCleanup(cls.display.stop)


class XvfbTestCase(unittest.TestCase):
    """A test case with a private display per test; `launch` starts programs on it."""

    SCREEN = "800x600x24"
    FBDIR = False  # True: Xvfb keeps its screen in a file under self.fbdir

    def setUp(self):
        self.view = None  # the view tool opened last
        self.fbdir = None
        if self.FBDIR:
            import tempfile
            self.fbdir = tempfile.mkdtemp(prefix="xvfb-fb-")
            self.addCleanup(shutil.rmtree, self.fbdir, True)
        self.display = Display(self.SCREEN, self.fbdir)
        self.addCleanup(self.display.stop)
        self.env = self.display.env

    def xdotool(self, *args, **options):
        return xdotool(self.env, *args, **options)

    def frame(self):
        """With FBDIR: the bytes of Xvfb's screen dump file as they are now, one reading."""
        with open(os.path.join(self.fbdir, "Xvfb_screen0"), "rb") as dump:
            return dump.read()

    def wait_frame(self, name, shows):
        """With FBDIR: (frame, rows of (r, g, b)) of the first reading of the screen dump for
        which shows(frame) holds (or the last one when the time runs out, for the checks to
        tell what is wrong); the screen is saved as PNG name under SHOTS. A program's output
        and its going quiet come before its repaint reaches the screen, and on a busy machine
        a program waiting for the processor looks as quiet as one that is done: only the
        screen says that a step has landed."""
        from xwd_screen import write_png, xwd_rows
        deadline = time.monotonic() + SCREEN_TIMEOUT
        while True:
            frame = self.frame()
            if shows(frame) or time.monotonic() > deadline:
                break
            time.sleep(0.02)
        width, height, rows = xwd_rows(frame)
        os.makedirs(SHOTS, exist_ok=True)
        write_png(os.path.join(SHOTS, name), width, height, rows)
        return frame, rows

    def screen(self, name, shows):
        """With FBDIR: the rows of (r, g, b) of the first reading of the screen for which
        shows(pixel) holds, pixel(x, y) answering that reading's (r, g, b) at (x, y) (see
        wait_frame)."""
        from xwd_screen import xwd_pixels
        return self.wait_frame(name, lambda frame: shows(xwd_pixels(frame)[2]))[1]

    def launch(self, *command, env=None, steps=False):
        program = Program(list(command), env or self.env, self.display, steps)
        self.addCleanup(program.stop)
        return program

    def play(self, program, steps, window=None):
        """Sends the steps one by one, each once the program is idle after the last. A step is
        an xdotool argument list (WINDOW stands for the window id) or a callable."""
        for step in steps:
            if callable(step):
                step()
            else:
                self.xdotool(*[window if arg == "WINDOW" else arg for arg in step])
            program.wait_idle()

    def open_view(self, scene, *options, shot=None, exit_after=EXIT_AFTER_MS, title="sg_view"):
        """Starts the view tool on the scene and answers (program, window) once the window
        shows its first paint (known by the first screenshot when one is asked for)."""
        command = [SG_VIEW, scene, *options, "--exit-after", str(exit_after)]
        if shot:
            command += ["--screenshot", shot]
        view = self.view = self.launch(*command)
        window = view.wait_window(title)
        if shot:
            view.wait_line("sg_view: wrote " + shot, stream="err", what="first paint")
        view.wait_idle()
        return view, window

    def close_view(self, view, shot=None):
        """F12 saves the screenshot (waited for), Escape ends the tool; answers the lines it
        printed on standard output after checking it ended well."""
        if shot:
            written = len(view.err)
            self.xdotool("key", "F12")
            view.wait_line("sg_view: wrote " + shot, written, stream="err", what="F12 screenshot",
                           explain=view.keyboard_report)
        view.wait_idle()
        self.xdotool("key", "Escape")
        code = view.finish()
        self.assertEqual(code, 0, view.said())
        if shot:
            self.assertIn("sg_view: wrote " + shot, view.err)
        return list(view.out)

    def run_view(self, scene, shot, steps, *options):
        """Opens the scene with --print-events, plays the steps and answers the printed lines
        once F12 saved the screenshot and Escape ended the tool."""
        view, window = self.open_view(scene, "--print-events", *options, shot=shot)
        self.play(view, steps, window)
        return self.close_view(view, shot)


def serve(size):
    """For the tests of other languages: starts a display, prints its name on a line and keeps
    it until standard input closes (the test ended, or died)."""
    import sys
    try:
        display = Display(size)
    except (OSError, RuntimeError) as error:
        print("xvfb_harness: " + str(error), file=sys.stderr)
        return 1
    with display:
        print(display.name, flush=True)
        sys.stdin.read()
    return 0


if __name__ == "__main__":
    import argparse
    import sys
    parser = argparse.ArgumentParser(description="Keeps a private Xvfb display while standard "
                                     "input is open; prints its name.")
    parser.add_argument("--serve", metavar="WxHxD", required=True, help="the screen's size")
    sys.exit(serve(parser.parse_args().serve))
