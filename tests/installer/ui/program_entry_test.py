"""The program entry, run as a user would start it: on a bare machine the start-up completes and
the wizard opens on its welcome page; a start-up error shows one message and ends with code 3,
and so do an installer that carries no database, a lock folder that is missing and a start
without a display (said in the user's language alone, before the lock is taken, whether no
display is named, its server is not there or it never answers). A display whose server refuses
its first connections is waited for. The one-installer lock is one per user whatever the
environment, in the user's home folder (also where its folders are open to the user's own group
alone), so nothing another user plants in /tmp stops the start; with $TMPDIR=/tmp no folder
another user made at a name the run could take holds anything of the run; and nothing of an
ended run outlives the next start (those cases run in a private mount namespace with a /tmp and a
home folder of their own, when the test may make one)."""
import errno
import os
import pwd
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import unittest

BINARY_DIR = os.environ["DBI_BINARY_DIR"]
BINARY = os.path.join(BINARY_DIR, "DbInstaller")
SOURCE = os.environ["DBI_SOURCE_DIR"]
sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))
import xvfb_harness as xh  # noqa: E402

# The no-display sentence of the carried table, per language, as the user reads it.
NO_DISPLAY = {
    "en": "The installer cannot start: no display could be opened; the installer needs one to "
          "show its windows",
    "de": "Das Installationsprogramm kann nicht starten: es konnte keine Anzeige geöffnet "
          "werden; das Installationsprogramm braucht eine, um seine Fenster zu zeigen",
}
ANOTHER_INSTALLER = "another copy of the installer is already running"
GERMAN = "1031"
WELCOME = "wizard: state 0"
# Where X servers keep their sockets, X<number> for display :<number>.
X11_SOCKETS = "/tmp/.X11-unix"


def machine_env(scratch, runtime, machine_hive=None, **extra):
    """A machine of its own in `scratch`, the lock in `runtime`, offscreen windows."""
    env = dict(os.environ)
    env.update({
        "DBI_REGISTRY_MACHINE": machine_hive or os.path.join(scratch, "machine.reg"),
        "DBI_REGISTRY_USER": os.path.join(scratch, "user.reg"),
        "DBI_TEMP_DIR": scratch,
        "DBI_SYSTEM_DIR": os.path.join(scratch, "system32"),
        "DBI_LANGUAGE_ID": "1033",
        "DBI_VIDEO_DRIVER": "offscreen",
        "DBI_RUNTIME_DIR": runtime,
        "DBI_SHARED_MEMORY_PREFIX": os.path.basename(runtime) + "-",
    })
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    env.update(extra)
    return {name: value for name, value in env.items() if value is not None}


class Started:
    """The installer started in the background, followed through its trace lines until its
    wizard shows the welcome page or it ends."""

    def __init__(self, command, env, cwd):
        self.process = subprocess.Popen(command, cwd=cwd, env=dict(env, DBI_TRACE="1"),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True)
        self.lines = []
        self.welcome = threading.Event()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stderr:
            self.lines.append(line.strip())
            if line.strip().endswith(WELCOME):
                self.welcome.set()
        self.welcome.set()  # ended: nobody waits longer

    def shows_welcome(self, timeout=60):
        return self.welcome.wait(timeout) and self.process.poll() is None

    def stop(self):
        # A program started under a tracer goes first: the tracer killed alone lets it run on.
        try:
            with open(f"/proc/{self.process.pid}/task/{self.process.pid}/children") as children:
                for child in children.read().split():
                    os.kill(int(child), 9)
        except OSError:
            pass
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.reader.join(10)
        self.process.stderr.close()

    def output(self):
        return "\n".join(self.lines[-20:])


class EntryCase(unittest.TestCase):
    def setUp(self):
        # The lock and progress blocks of this test alone.
        self.runtime = tempfile.mkdtemp(prefix="dbi-entry-run-")
        self.addCleanup(shutil.rmtree, self.runtime, True)
        for name in ("CAD_UpdateProgress", "CAD_DbInstall"):
            block = os.path.join("/dev/shm", os.path.basename(self.runtime) + "-" + name)
            self.addCleanup(lambda path: os.path.exists(path) and os.unlink(path), block)

    def run_program(self, machine_hive=None, *args, **extra):
        with tempfile.TemporaryDirectory() as scratch:
            return subprocess.run([BINARY, *args],
                                  env=machine_env(scratch, self.runtime, machine_hive, **extra),
                                  capture_output=True, text=True, timeout=60, cwd=scratch)


class ProgramEntry(EntryCase):
    def test_a_bare_machine_opens_the_wizard_on_its_welcome_page(self):
        with tempfile.TemporaryDirectory() as scratch:
            program = Started([BINARY, "/path:/nowhere", "-s"],
                              machine_env(scratch, self.runtime), scratch)
            try:
                self.assertTrue(program.shows_welcome(), program.output())
            finally:
                program.stop()
            # Every argument is traced before the window opens.
            self.assertIn("/path:/nowhere", " ".join(program.lines))
            # The libraries the installer needs were placed before the window opened.
            self.assertTrue(os.listdir(os.path.join(scratch, "system32")))

    def test_a_second_installer_says_so_and_touches_nothing(self):
        with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
            running = Started([BINARY], machine_env(first, self.runtime), first)
            try:
                # The first has the lock once its wizard shows the welcome page.
                self.assertTrue(running.shows_welcome(), running.output())
                result = subprocess.run([BINARY], env=machine_env(second, self.runtime),
                                        cwd=second, capture_output=True, text=True, timeout=60)
            finally:
                running.stop()
            self.assertEqual(result.returncode, 3)
            self.assertIn(ANOTHER_INSTALLER, result.stderr)
            # No registry hive, library, temporary or log file was written.
            self.assertEqual(os.listdir(second), [])

    def test_without_a_display_it_says_so_in_the_users_language_and_ends_with_code_3(self):
        # A terminal over ssh or a text console: no display named, no driver asked for.
        cases = [("en", {"DBI_LANGUAGE_ID": "1033"}),
                 ("de", {"DBI_LANGUAGE_ID": None, "LANG": "de_DE.UTF-8", "LC_ALL": None,
                         "LC_MESSAGES": None})]
        for language, extra in cases:
            with self.subTest(language), tempfile.TemporaryDirectory() as scratch:
                env = machine_env(scratch, self.runtime, DBI_VIDEO_DRIVER=None, **extra)
                try:
                    result = subprocess.run([BINARY], env=env, cwd=scratch, capture_output=True,
                                            text=True, timeout=30)
                except subprocess.TimeoutExpired:
                    self.fail("the installer waits without a display instead of ending")
                self.assertEqual(result.returncode, 3, result.stderr)
                self.assertIn(NO_DISPLAY[language], result.stderr)
                # It ended before anything was written or locked.
                self.assertEqual(os.listdir(scratch), [])
                self.assertEqual(os.listdir(self.runtime), [])

    def test_a_display_that_cannot_be_opened_is_said_in_the_users_language_alone(self):
        # The library's own words (in English, whatever the user's language) are for the trace.
        number = next(n for n in range(4000, 5000)
                      if not os.path.exists(os.path.join(X11_SOCKETS, f"X{n}")))
        for trace in (None, "1"):
            with self.subTest(trace=trace), tempfile.TemporaryDirectory() as scratch:
                env = machine_env(scratch, self.runtime, DBI_VIDEO_DRIVER=None,
                                  DISPLAY=f":{number}", DBI_LANGUAGE_ID=GERMAN, DBI_TRACE=trace)
                result = subprocess.run([BINARY], env=env, cwd=scratch, capture_output=True,
                                        text=True, timeout=60)
                self.assertEqual(result.returncode, 3, result.stderr)
                said = [line for line in result.stderr.splitlines() if line.strip()]
                if trace:
                    self.assertTrue(any("cannot start SDL video" in line for line in said), said)
                else:
                    self.assertEqual(said, ["DbInstaller: " + NO_DISPLAY["de"]])
                # It ended before anything was written or locked.
                self.assertEqual(os.listdir(scratch), [])
                self.assertEqual(os.listdir(self.runtime), [])

    def test_a_display_whose_server_never_answers_ends_the_start_with_code_3(self):
        # The server takes the connection and never says a word: the start is not kept waiting
        # for ever.
        silent = SilentDisplay()
        self.addCleanup(silent.close)
        with tempfile.TemporaryDirectory() as scratch:
            env = machine_env(scratch, self.runtime, DBI_VIDEO_DRIVER=None,
                              DISPLAY=f":{silent.number}", DBI_LANGUAGE_ID=GERMAN)
            try:
                result = subprocess.run([BINARY], env=env, cwd=scratch, capture_output=True,
                                        text=True, timeout=90)
            except subprocess.TimeoutExpired:
                self.fail("the installer waits for a display that never answers")
            self.assertEqual(result.returncode, 3, result.stderr)
            said = [line for line in result.stderr.splitlines() if line.strip()]
            self.assertEqual(said, ["DbInstaller: " + NO_DISPLAY["de"]])
            self.assertEqual(os.listdir(scratch), [])
            self.assertEqual(os.listdir(self.runtime), [])

    def test_a_missing_lock_folder_is_named_as_missing_and_ends_the_start_with_code_3(self):
        gone = os.path.join(self.runtime, "gone")
        result = self.run_program(None, DBI_RUNTIME_DIR=gone)
        self.assertEqual(result.returncode, 3, result.stderr)
        self.assertIn(f"the folder {gone} does not exist", result.stderr)
        self.assertNotIn("cannot be trusted", result.stderr)
        self.assertFalse(os.path.exists(gone))

    @unittest.skipIf(not shutil.which("strace"), "strace is not installed")
    def test_a_second_start_waits_on_the_disk_for_nothing_before_its_window(self):
        # The first start places the libraries and writes the registry, which must survive; the
        # next has nothing to keep: the copies it reads once and throws away, the licence and a
        # registry value written again with its own data are never flushed.
        with tempfile.TemporaryDirectory() as scratch:
            env = machine_env(scratch, self.runtime)
            flushes = os.path.join(self.runtime, "flushes")
            for attempt in ("first", "second"):
                program = Started(["strace", "-f", "-qq", "-o", flushes, "-e",
                                   "trace=fsync,fdatasync,sync_file_range,syncfs,sync,msync",
                                   BINARY], env, scratch)
                try:
                    self.assertTrue(program.shows_welcome(), program.output())
                finally:
                    program.stop()
            with open(flushes) as traced:
                calls = [line for line in traced if "(" in line]
            self.assertEqual(calls, [], "the second start flushed before its window")

    def test_a_registry_value_of_the_wrong_type_ends_the_start_with_code_3(self):
        hive = os.path.join(SOURCE, "tests/installer/config/fixtures/registry/wrong_type_path",
                            "machine.reg")
        result = self.run_program(hive)
        self.assertEqual(result.returncode, 3)
        self.assertTrue(result.stderr.strip(), "the error is shown")

    def test_an_installer_without_databases_says_so_and_ends_with_code_3(self):
        with tempfile.TemporaryDirectory() as scratch:
            manifest = os.path.join(scratch, "nodb.manifest")
            with open(os.path.join(BINARY_DIR, "resources/catalogue.manifest")) as carried, \
                    open(manifest, "w") as out:
                out.writelines(line for line in carried if not line.startswith("DB"))
            bundle = os.path.join(scratch, "nodb.res")
            open(bundle, "wb").close()
            subprocess.run([os.path.join(BINARY_DIR, "tools/respack"), bundle, manifest],
                           check=True, capture_output=True)
            result = self.run_program(None, DBI_RESOURCE_FILE=bundle)
        self.assertEqual(result.returncode, 3)
        self.assertIn("does not contain any databases", result.stdout + result.stderr)


def listen_as_display(numbers, backlog, folder=X11_SOCKETS):
    """A socket listening at the first free X display number of `numbers` in `folder`, and that
    number. The folder is made as an X server makes it when none has run yet (sticky, writable
    by all), and only then. Bound in a loop: another test may take a number between a look and
    the bind, and a taken number moves on to the next; any other failure is raised with its
    cause."""
    try:
        os.mkdir(folder)
        # The umask may have taken bits that every later server and user need.
        os.chmod(folder, 0o1777)
    except FileExistsError:
        pass
    for number in numbers:
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            listener.bind(os.path.join(folder, f"X{number}"))
        except OSError as error:
            listener.close()
            if error.errno == errno.EADDRINUSE:
                continue
            raise
        listener.listen(backlog)
        return listener, number
    raise RuntimeError(f"no free X display number in {folder} among {numbers}")


class RefusingDisplay:
    """A display in front of a real X server that turns its first `refusals` connections away
    (accepted and closed at once, as a server resetting after its last client left does), then
    passes the rest through."""

    def __init__(self, server_number, refusals):
        self.server = os.path.join(X11_SOCKETS, f"X{server_number}")
        self.refusals = refusals
        self.refused = 0
        self.listener, self.number = listen_as_display(range(5000, 6000), 16)
        self.path = self.listener.getsockname()
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            if self.refused < self.refusals:
                self.refused += 1
                client.close()
                continue
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.server)
            for source, sink in ((client, server), (server, client)):
                threading.Thread(target=self._pump, args=(source, sink), daemon=True).start()

    @staticmethod
    def _pump(source, sink):
        try:
            while data := source.recv(65536):
                sink.sendall(data)
        except OSError:
            pass
        for end in (source, sink):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            end.close()

    def close(self):
        self.listener.close()
        os.unlink(self.path)


class SilentDisplay:
    """A display whose server takes every connection and never answers (a hung server): the
    connections wait in the listening socket's queue, never read."""

    def __init__(self):
        self.listener, self.number = listen_as_display(range(6000, 7000), 64)
        self.path = self.listener.getsockname()

    def close(self):
        self.listener.close()
        os.unlink(self.path)


class StandInDisplaySocket(unittest.TestCase):
    """The socket the stand-in displays listen at, in a folder of the test's own in place of the
    X servers' one: on a machine where no X server ran yet the folder is not there."""

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="stand-in-display-")
        self.addCleanup(shutil.rmtree, self.scratch, True)

    def listen(self, folder, numbers=range(5000, 5003)):
        listener, number = listen_as_display(numbers, 4, folder)
        self.addCleanup(listener.close)
        return listener, number

    def test_a_missing_folder_is_made_as_an_x_server_makes_it_and_one_there_is_left_alone(self):
        folder = os.path.join(self.scratch, ".X11-unix")
        listener, number = self.listen(folder)
        self.assertEqual(number, 5000)
        self.assertEqual(listener.getsockname(), os.path.join(folder, "X5000"))
        self.assertEqual(stat.S_IMODE(os.stat(folder).st_mode), 0o1777)
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
            client.connect(os.path.join(folder, "X5000"))
        os.chmod(folder, 0o755)
        self.listen(folder)
        self.assertEqual(stat.S_IMODE(os.stat(folder).st_mode), 0o755)

    def test_a_taken_number_moves_on_and_any_other_failure_is_raised_with_its_cause(self):
        folder = os.path.join(self.scratch, "sockets")
        os.mkdir(folder)
        # A socket file left behind by a server that died holds its number as well.
        self.listen(folder)[0].close()
        self.assertEqual(self.listen(folder)[1], 5001)
        self.assertEqual(self.listen(folder)[1], 5002)
        with self.assertRaisesRegex(RuntimeError, "no free X display number"):
            self.listen(folder)
        afile = os.path.join(self.scratch, "afile")
        open(afile, "w").close()
        with self.assertRaises(NotADirectoryError):
            self.listen(afile)


@unittest.skipIf(xh.missing(BINARY, tools=("Xvfb",)), xh.missing(BINARY, tools=("Xvfb",)))
class SlowDisplay(EntryCase):
    def walk(self, *tracer):
        """Starts the installer (under `tracer`, if any) on a display that refuses its first
        three connections: it waits for the display and opens its wizard."""
        with xh.Display() as display, tempfile.TemporaryDirectory() as scratch:
            front = RefusingDisplay(display.name.lstrip(":"), refusals=3)
            self.addCleanup(front.close)
            env = machine_env(scratch, self.runtime, DBI_VIDEO_DRIVER=None,
                              DISPLAY=f":{front.number}")
            program = Started([*tracer, BINARY], env, scratch)
            try:
                self.assertTrue(program.shows_welcome(), program.output())
            finally:
                program.stop()
            self.assertNotIn("no display could be opened", program.output())
            self.assertEqual(front.refused, 3)

    def test_a_display_that_refuses_its_first_connections_is_waited_for(self):
        self.walk()

    @unittest.skipIf(not shutil.which("strace"), "strace is not installed")
    def test_a_connection_closed_before_the_program_speaks_on_it_is_tried_again(self):
        # On a busy machine the server may close a connection before the program writes its
        # greeting on it; here the tracer holds back the first three greetings to make it so.
        # The write fails, and the program tries again instead of ending without a word.
        self.walk("strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=writev",
                  "-e", "inject=writev:delay_enter=300000:when=1..3")


HOME = pwd.getpwuid(os.getuid()).pw_dir


def private_tmp_missing():
    """Why the private-/tmp cases cannot run here, or None."""
    if os.geteuid() != 0:
        return "a private mount namespace needs root"
    for tool in ("unshare", "nsenter"):
        if not shutil.which(tool):
            return tool + " is not installed"
    if HOME in ("", "/") or not os.path.isdir(HOME):
        return "the user has no home folder of its own to cover"
    probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "true"],
                           capture_output=True)
    if probe.returncode != 0:
        return "no private mount namespace can be made here"
    return None


def users_own_group_alone():
    """Whether this user's primary group has nobody else in it, by the system's databases."""
    import grp
    group = grp.getgrgid(os.getegid())
    me = pwd.getpwuid(os.geteuid()).pw_name
    return (all(member == me for member in group.gr_mem) and
            all(user.pw_gid != group.gr_gid or user.pw_uid == os.geteuid()
                for user in pwd.getpwall()))


@unittest.skipIf(private_tmp_missing(), private_tmp_missing())
class PrivateTmp(unittest.TestCase):
    """Each case in a mount namespace of its own whose /tmp and whose home folder (the one the
    password database names) are empty: the lock and the temporary folder at their real names,
    shared with nothing else on the machine."""

    UID = os.getuid()
    PRIVATE = f"/tmp/dbinstaller-{os.getuid()}"
    HOME_LOCK = os.path.join(HOME, ".local/state/dbinstaller/CAD_DbInstall.lock")
    HOME_TEMP = os.path.join(HOME, ".cache/dbinstaller")

    def setUp(self):
        # The holder keeps the program's folder open from before the empty /tmp and home covered
        # it, so that a build tree below either (a clone checked out there) is still reached.
        self.holder = subprocess.Popen(
            ["unshare", "--mount", "--propagation", "private", "sh", "-c",
             'exec 3<"$1" && mount -t tmpfs -o mode=1777 tmpfs /tmp && '
             'mount -t tmpfs -o mode=0700 tmpfs "$2" && echo ready && exec sleep 3600',
             "sh", os.path.dirname(os.path.realpath(BINARY)), HOME],
            stdout=subprocess.PIPE, text=True)
        self.addCleanup(self.holder.stdout.close)
        self.addCleanup(self.holder.wait)
        self.addCleanup(self.holder.kill)
        self.assertEqual(self.holder.stdout.readline().strip(), "ready")
        self.root = f"/proc/{self.holder.pid}/root"
        self.binary = f"/proc/{self.holder.pid}/fd/3/" + os.path.basename(BINARY)
        os.makedirs(self.inside("/tmp/scratch"))
        self.prefix = f"dbi-entry-ns{self.holder.pid}-"
        for name in ("CAD_UpdateProgress", "CAD_DbInstall"):
            block = os.path.join("/dev/shm", self.prefix + name)
            self.addCleanup(lambda path: os.path.exists(path) and os.unlink(path), block)

    def inside(self, path):
        """`path` of the namespace as this process reaches it."""
        return self.root + path

    def env(self, scratch, **extra):
        env = dict(os.environ)
        env.update({
            "DBI_REGISTRY_MACHINE": scratch + "/machine.reg",
            "DBI_REGISTRY_USER": scratch + "/user.reg",
            "DBI_TEMP_DIR": scratch,
            "DBI_SYSTEM_DIR": scratch + "/system32",
            "DBI_LANGUAGE_ID": "1033",
            "DBI_VIDEO_DRIVER": "offscreen",
            "DBI_SHARED_MEMORY_PREFIX": self.prefix,
        })
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "DBI_RUNTIME_DIR",
                     "TMPDIR", "XDG_RUNTIME_DIR"):
            env.pop(name, None)
        env.update(extra)
        return {name: value for name, value in env.items() if value is not None}

    def command(self, *args):
        return ["nsenter", "--target", str(self.holder.pid), "--mount", "--", *args]

    def start(self, scratch, **extra):
        os.makedirs(self.inside(scratch), exist_ok=True)
        return Started(self.command(self.binary), self.env(scratch, **extra), "/")

    def run_program(self, scratch, **extra):
        os.makedirs(self.inside(scratch), exist_ok=True)
        try:
            return subprocess.run(self.command(self.binary), env=self.env(scratch, **extra), cwd="/",
                                  capture_output=True, text=True, timeout=60)
        except subprocess.TimeoutExpired:
            self.fail("the installer ran on instead of ending")

    def plant(self, kind):
        """Puts what another user could have made first at the private name in /tmp."""
        path = self.inside(self.PRIVATE)
        if kind == "another user's folder":
            os.mkdir(path, 0o777)
            os.chmod(path, 0o777)
            os.chown(path, 4242, 4242)
        elif kind == "a file":
            with open(path, "w") as planted:
                planted.write("planted")
        else:
            os.mkdir(self.inside("/tmp/elsewhere"), 0o777)
            os.symlink("/tmp/elsewhere", path)
        return path

    def planted_untouched(self, kind, path):
        if kind == "a file":
            with open(path) as planted:
                return planted.read() == "planted"
        folder = self.inside("/tmp/elsewhere") if kind == "a link" else path
        return os.listdir(folder) == [] and (kind != "a link" or os.path.islink(path))

    def home_unusable(self):
        """A home folder that is not the user's own: nothing private can be made in it."""
        os.chown(self.inside(HOME), 4242, 4242)

    def test_nothing_planted_at_the_shared_place_stops_the_start(self):
        for kind in ("another user's folder", "a link", "a file"):
            with self.subTest(kind):
                self.setUp_again()
                path = self.plant(kind)
                program = self.start("/tmp/scratch/run", DBI_TEMP_DIR=None)
                try:
                    self.assertTrue(program.shows_welcome(), program.output())
                    # The lock and the temporary folder are the user's own, in the home folder.
                    self.assertTrue(os.path.isfile(self.inside(self.HOME_LOCK)))
                    self.assertTrue(any(name.startswith("cad_db_extraction_temp-")
                                        for name in os.listdir(self.inside(self.HOME_TEMP))))
                finally:
                    program.stop()
                self.assertTrue(self.planted_untouched(kind, path))
                self.assertEqual(sorted(os.listdir(self.inside("/tmp"))),
                                 sorted(["scratch", os.path.basename(self.PRIVATE)] +
                                        (["elsewhere"] if kind == "a link" else [])))

    def test_without_a_home_folder_of_its_own_an_untrusted_shared_lock_folder_is_named(self):
        # The shared place is the last resort; what another user planted there is still refused.
        for kind in ("another user's folder", "a link"):
            with self.subTest(kind):
                self.setUp_again()
                self.home_unusable()
                path = self.plant(kind)
                result = self.run_program("/tmp/scratch/lock")
                self.assertEqual(result.returncode, 3, result.stderr)
                self.assertIn(f"the folder {self.PRIVATE} cannot be trusted", result.stderr)
                self.assertTrue(self.planted_untouched(kind, path))

    def test_nothing_of_a_killed_run_outlives_the_next_start(self):
        # Three runs side by side, each with a lock of its own and one temporary folder: the
        # user's own, or, with no home folder of its own and the shared private name taken, a
        # folder each run makes for itself in /tmp. The second is killed with a large archive
        # copy in its folder; the third's start clears it and leaves the first, still running,
        # alone.
        for place in ("home", "shared"):
            with self.subTest(place):
                self.setUp_again()
                if place == "shared":
                    self.home_unusable()
                    planted = self.plant("another user's folder")
                parent = self.HOME_TEMP if place == "home" else "/tmp"
                prefix = ("cad_db_extraction_temp-" if place == "home"
                          else f"dbinstaller-{self.UID}-")

                def folders():
                    try:
                        return {name for name in os.listdir(self.inside(parent))
                                if name.startswith(prefix)}
                    except FileNotFoundError:
                        return set()

                runs = []
                self.addCleanup(lambda: [run.stop() for run in runs])
                made = []
                for n in range(3):
                    lock = f"/tmp/scratch/run{n}"
                    os.makedirs(self.inside(lock))
                    before = folders()
                    runs.append(self.start(f"/tmp/scratch/s{n}", DBI_TEMP_DIR=None,
                                           DBI_RUNTIME_DIR=lock))
                    self.assertTrue(runs[n].shows_welcome(), runs[n].output())
                    self.assertNotIn("does not contain any databases", runs[n].output())
                    if n == 1:
                        killed, = folders() - before
                        copy = self.inside(f"{parent}/{killed}/DB01FULL.7z")
                        with open(copy, "wb") as archive:
                            archive.truncate(64 << 20)
                        runs[1].stop()
                    else:
                        made.append((folders() - before).pop())
                first, third = made
                self.assertEqual(folders(), {first, third})
                self.assertTrue(os.listdir(self.inside(f"{parent}/{first}")),
                                "a live run's folder is never touched")
                if place == "shared":
                    self.assertTrue(self.planted_untouched("another user's folder", planted))
                for run in runs:
                    run.stop()
                runs.clear()

    def test_a_home_open_to_the_users_own_group_alone_holds_the_lock(self):
        # A session with umask 002 opens every new folder to its group; the user's own group
        # with nobody else in it keeps others out as well, so another user's folder at the shared
        # place stops nothing: the first start shows the wizard and a second is refused.
        if not users_own_group_alone():
            self.skipTest("this user's primary group is not theirs alone here")
        for name in (".local", ".local/state", ".cache"):
            os.makedirs(self.inside(os.path.join(HOME, name)))
        for folder in (HOME, HOME + "/.local", HOME + "/.local/state", HOME + "/.cache"):
            os.chown(self.inside(folder), self.UID, os.getegid())
            os.chmod(self.inside(folder), 0o775)
        planted = self.plant("another user's folder")
        first = self.start("/tmp/scratch/first", DBI_TEMP_DIR=None)
        try:
            self.assertTrue(first.shows_welcome(), first.output())
            self.assertTrue(os.path.isfile(self.inside(self.HOME_LOCK)))
            second = self.run_program("/tmp/scratch/second", DBI_TEMP_DIR=None)
        finally:
            first.stop()
        self.assertEqual(second.returncode, 3, second.stderr)
        self.assertIn(ANOTHER_INSTALLER, second.stderr)
        self.assertTrue(self.planted_untouched("another user's folder", planted))

    def test_a_shared_temporary_folder_lends_the_run_no_folder_of_another_user(self):
        # $TMPDIR=/tmp, and another user has made, open to all, a folder at every name the run
        # could take by its process id, and at the private name: the run's files go only into a
        # folder it made itself, private, and the planted ones stay empty.
        planted = [self.plant("another user's folder")]
        with open("/proc/sys/kernel/ns_last_pid") as last:
            start = int(last.read()) + 1
        for pid in range(start, start + 20000):
            path = self.inside(f"/tmp/cad_db_extraction_temp-{pid}")
            os.mkdir(path, 0o777)
            os.chmod(path, 0o777)
            os.chown(path, 4242, 4242)
            planted.append(path)
        program = self.start("/tmp/scratch/run", DBI_TEMP_DIR=None, TMPDIR="/tmp")
        try:
            self.assertTrue(program.shows_welcome(), program.output())
            pid = program.process.pid
            self.assertTrue(start <= pid < start + 20000, "the run's own name was not planted")
            own = [name for name in os.listdir(self.inside("/tmp"))
                   if name.startswith(f"cad_db_extraction_temp-{pid}-")]
            self.assertEqual(len(own), 1, program.output())
            info = os.lstat(self.inside("/tmp/" + own[0]))
            self.assertEqual((info.st_uid, info.st_mode & 0o777), (self.UID, 0o700))
            self.assertIn("DbIni01.ini", os.listdir(self.inside("/tmp/" + own[0])))
        finally:
            program.stop()
        for path in planted:
            info = os.lstat(path)
            self.assertEqual((info.st_uid, os.listdir(path)), (4242, []), path)

    def test_two_runs_meet_one_lock_whatever_the_environment(self):
        # The session's runtime folder, $HOME and $TMPDIR of the first run are not there for
        # the second (a terminal without a session): they still meet.
        session, home, temporary = "/tmp/scratch/session", "/tmp/scratch/home", "/tmp/scratch/t"
        for folder in (session, home, temporary):
            os.makedirs(self.inside(folder), 0o700)
        first = self.start("/tmp/scratch/first", XDG_RUNTIME_DIR=session, HOME=home,
                           TMPDIR=temporary)
        try:
            self.assertTrue(first.shows_welcome(), first.output())
            second = self.run_program("/tmp/scratch/second")
        finally:
            first.stop()
        self.assertEqual(second.returncode, 3, second.stderr)
        self.assertIn(ANOTHER_INSTALLER, second.stderr)

    def setUp_again(self):
        """A fresh /tmp and home folder for the next case of a table."""
        for folder in ("/tmp", HOME):
            for name in os.listdir(self.inside(folder)):
                path = self.inside(folder + "/" + name)
                if os.path.islink(path) or not os.path.isdir(path):
                    os.unlink(path)
                else:
                    shutil.rmtree(path)
        os.chown(self.inside(HOME), 0, 0)
        os.makedirs(self.inside("/tmp/scratch"))


if __name__ == "__main__":
    unittest.main()
