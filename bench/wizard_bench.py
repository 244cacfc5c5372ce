#!/usr/bin/python3
"""The wizard on a real display, measured two ways in the same run:

1. Start-up: the time from starting the installer to its first painted wizard frame, against
   tools/sg_view showing an empty scene of the same size; the installer should take at most
   twice as long.
2. Repaint during the installation: the area each frame repaints while the catalogue is being
   installed, as a share of the window; a progress step should repaint at most 10 % of it.
   This is counted, not timed: with DBI_TRACE on, every scene repaint writes
   "sgscene paint W H AREA", and the wizard writes "wizard: state N" as it enters a state.
   The page change is left out as one change: the frames before its first frame that covers
   most of the window, and every such frame that follows at once (the page may be painted in
   more than one frame).

    wizard_bench.py [--build build/default] [--rounds 5] [--display :N]

The windows open on the display given by --display, or else by DISPLAY; a private Xvfb
(`Xvfb :N -screen 0 1024x768x24 -nolisten tcp -noreset &`) keeps other windows out of the way.

Prints both measurements and their goals; exit code 0 when they were measured (meeting the
goals or not), 1 when something could not be run.
"""
import argparse
import glob
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SOURCE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "installer", "ui"))
import wizard_walk as walk  # noqa: E402

WIDTH, HEIGHT = walk.WIZARD_SIZE
EMPTY_SCENE = f"""object Root: TsgBackground
  Width = {WIDTH}
  Height = {HEIGHT}
end
"""


def first_paint_ms(command, env, size, timeout=60):
    """Milliseconds from starting the command to its first paint of a scene of `size`."""
    env = dict(env, DBI_TRACE="1")
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True, errors="replace")
    painted = threading.Event()
    elapsed = []

    def read():
        for line in process.stderr:
            match = walk.PAINT_LINE.search(line)
            if (not painted.is_set() and match and
                    (int(match.group(1)), int(match.group(2))) == size and int(match.group(3))):
                elapsed.append((time.monotonic() - start) * 1000)
                painted.set()

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    painted.wait(timeout)
    process.kill()
    process.wait(timeout=30)
    if not elapsed:
        raise RuntimeError(f"{command[0]} painted nothing within {timeout} s")
    return elapsed[0]


def startup(build, env, rounds, scratch):
    program = os.path.join(build, "DbInstaller")
    viewer = os.path.join(build, "tools", "sg_view")
    scene = os.path.join(scratch, "empty_scene.txt")
    with open(scene, "w", encoding="utf-8") as out:
        out.write(EMPTY_SCENE)
    wizard, reference = [], []
    for round_number in range(rounds):
        # Interleaved, so both meet the same load, and each goes first in every other round.
        sides = [lambda: reference.append(first_paint_ms(
                     [viewer, scene, "--exit-after", "60000"], env, (WIDTH, HEIGHT))),
                 lambda: wizard.append(first_paint_ms([program], env, (WIDTH, HEIGHT)))]
        for side in (sides if round_number % 2 == 0 else reversed(sides)):
            side()
    return wizard, reference


def spread(values, digits=0):
    """min/median/max of the values."""
    return "/".join(f"{v:.{digits}f}" for v in
                    (min(values), statistics.median(values), max(values)))


def repaint_shares(build, env, scratch):
    machine = walk.make_machine(os.path.join(scratch, "repaint-machine"))
    wizard = walk.Wizard(os.path.join(build, "DbInstaller"), dict(env, **machine))
    try:
        code = walk.walk_happy_path(wizard, timeout=180)
    finally:
        wizard.stop()
    if code != 0:
        raise RuntimeError(f"the walk ended with {code}\n{wizard.output()}")
    frames = [area for state, w, h, area in wizard.paints
              if state == walk.INSTALL and (w, h) == (WIDTH, HEIGHT)]
    return progress_shares(frames, WIDTH * HEIGHT)


def progress_shares(frames, whole):
    """The shares of the window the progress frames repaint, the page change left out. The
    change is every frame up to its first that covers most of the window (the buttons' changes
    come before it) and the large frames right after it: a page painted in two frames is one
    change, not a progress step of most of the window."""
    page = next((i for i, area in enumerate(frames) if area > whole // 2), None)
    if page is None:
        return [area / whole for area in frames]
    end = page + 1
    while end < len(frames) and frames[end] > whole // 2:
        end += 1
    return [area / whole for area in frames[end:]]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build", "default"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--display", default=os.environ.get("DISPLAY"),
                        help="the X display the windows open on (default: DISPLAY)")
    args = parser.parse_args()
    if args.rounds < 5:
        parser.error("--rounds: at least 5, for a median that means something")
    problem = walk.missing_tools()
    if not problem and not args.display:
        problem = "no display: give --display :N or set DISPLAY"
    if problem:
        print(f"wizard_bench: {problem}", file=sys.stderr)
        return 1
    prefix = None
    try:
        with tempfile.TemporaryDirectory(prefix="dbi-bench-") as scratch:
            machine = walk.make_machine(os.path.join(scratch, "machine"))
            env = dict(walk.xh.on_display(os.environ, args.display), DBI_LANGUAGE_ID="1033",
                       **machine)
            # A lock and progress blocks of its own: an installer open on the machine does not
            # stop the measured starts, nor do they touch its blocks.
            env["DBI_RUNTIME_DIR"] = os.path.join(scratch, "run")
            os.makedirs(env["DBI_RUNTIME_DIR"])
            prefix = os.path.basename(scratch) + "-"
            env["DBI_SHARED_MEMORY_PREFIX"] = prefix
            wizard_ms, reference_ms = startup(args.build, env, args.rounds, scratch)
            ratios = [w / r for w, r in zip(wizard_ms, reference_ms)]
            print(f"first painted frame (min/median/max of {args.rounds} rounds): wizard "
                  f"{spread(wizard_ms)} ms, empty scene in sg_view {spread(reference_ms)} ms, "
                  f"ratio {spread(ratios, 2)} (goal at most 2)")
            shares = repaint_shares(args.build, env, scratch)
            if shares:
                print(f"repaint per progress frame during the installation: "
                      f"{len(shares)} frames, mean {100 * statistics.mean(shares):.1f} %, "
                      f"median {100 * statistics.median(shares):.1f} %, "
                      f"largest {100 * max(shares):.1f} % of the window (goal at most 10 %)")
            else:
                print("repaint during the installation: no frame was painted after the page "
                      "change (the installation ended before the next frame)")
    except (RuntimeError, walk.WalkError) as error:
        print(f"wizard_bench: {error}", file=sys.stderr)
        return 1
    finally:
        if prefix:
            for block in glob.glob(f"/dev/shm/{glob.escape(prefix)}CAD_*"):
                os.unlink(block)
    return 0


if __name__ == "__main__":
    sys.exit(main())
