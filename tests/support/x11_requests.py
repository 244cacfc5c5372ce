"""Requests to a test's display that xdotool cannot make, sent through the X library by ctypes
(no packages beyond Debian's python3): asking a window to close as a window manager's close
button does, leaving the keyboard with no window, and asking which window holds the keyboard
(xdotool answers only for a window, not for none or the pointer's)."""
import ctypes
import ctypes.util


class XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessage), ("pad", ctypes.c_long * 24)]


def on_display(display_name, request):
    """Runs request(xlib, display) on a connection of its own to the display; closing the
    connection sends what was asked."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                    ctypes.c_ulong]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(XEvent)]
    xlib.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_int)]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise AssertionError("cannot open the display " + display_name)
    try:
        request(xlib, display)
    finally:
        xlib.XCloseDisplay(display)


def focus_to_nobody(display_name):
    """Leaves the keyboard with no window, as a window that held it and closed leaves it where
    nothing gives it on."""
    # None, RevertToNone, CurrentTime.
    on_display(display_name, lambda xlib, display: xlib.XSetInputFocus(display, 0, 0, 0))


def input_focus(display_name):
    """The window holding the keyboard as the server has it: "None", "PointerRoot" (the window
    under the pointer) or the window's id in decimal, as xdotool writes it."""
    answer = []

    def request(xlib, display):
        window, revert = ctypes.c_ulong(0), ctypes.c_int(0)
        xlib.XGetInputFocus(display, ctypes.byref(window), ctypes.byref(revert))
        answer.append(window.value)
    on_display(display_name, request)
    return {0: "None", 1: "PointerRoot"}.get(answer[0], str(answer[0]))


def close_window(display_name, window):
    """Asks the window to close, as a task bar or a window manager's close button does
    (WM_DELETE_WINDOW)."""
    def request(xlib, display):
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = int(window)
        event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        xlib.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    on_display(display_name, request)
