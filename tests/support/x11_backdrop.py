"""Puts one window of a single colour over the whole screen of the display DISPLAY names, under
every window mapped later, so a test can see what shows through another window: the backdrop
of a test. Prints "ready" once the window is mapped and keeps it until it is ended.

    x11_backdrop.py WIDTHxHEIGHT #RRGGBB

Uses the X library through ctypes (no packages beyond Debian's python3)."""
import ctypes
import signal
import sys


def main():
    width, height = (int(v) for v in sys.argv[1].split("x"))
    colour = int(sys.argv[2].lstrip("#"), 16)
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
    xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                         ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                         ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    xlib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = xlib.XOpenDisplay(None)
    if not display:
        print("x11_backdrop: cannot open the display", file=sys.stderr)
        return 1
    window = xlib.XCreateSimpleWindow(display, xlib.XDefaultRootWindow(display), 0, 0, width,
                                      height, 0, 0, colour)
    xlib.XMapWindow(display, window)
    xlib.XSync(display, 0)
    print("ready", flush=True)
    while True:
        signal.pause()


if __name__ == "__main__":
    sys.exit(main())
