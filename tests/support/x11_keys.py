"""The keyboard map of a test's display, read and changed through the X library by ctypes (no
packages beyond Debian's python3).

xdotool types a character that no key of the display's map carries by putting it on a spare key
for a moment and taking it off again right after the press; a program that looks the key up
after that (a busy one, on a loaded machine) reads another character or none. A window test
therefore puts such a character on a key of the map for good before the program starts
(`put_on_keys`) and presses that key by name (`key_names`); `outside_map` tells which
characters of a text have no key, and `xdotool type` is only for text that has all its keys.

    x11_keys.py [TEXT]      lists the map of the display DISPLAY names (with TEXT: which of its
                            characters have no key)"""
import ctypes
import sys

# How a character's key symbol is named: Latin-1 symbols are the characters' own numbers, any
# other character has the symbol 0x01000000 + its number; a few control characters type as the
# keys that make them.
UNICODE_SYMBOLS = 0x01000000
CONTROL_KEYS = {"\n": (0xFF0D, "Return"), "\r": (0xFF0D, "Return"), "\t": (0xFF09, "Tab"),
                "\b": (0xFF08, "BackSpace"), "\x1b": (0xFF1B, "Escape")}
NO_SYMBOL = 0


def symbol_of(character):
    """The key symbol that types the character."""
    if character in CONTROL_KEYS:
        return CONTROL_KEYS[character][0]
    number = ord(character)
    if 0x20 <= number <= 0x7E or 0xA0 <= number <= 0xFF:
        return number
    if number < 0x100:
        raise ValueError("no key types the control character %r" % character)
    return UNICODE_SYMBOLS | number


def key_name(character):
    """The name xdotool's `key` knows the character's symbol by (the X library's "U" names)."""
    if character in CONTROL_KEYS:
        return CONTROL_KEYS[character][1]
    return "U%04X" % (symbol_of(character) & ~UNICODE_SYMBOLS)


def key_names(text):
    """The xdotool key names that type the text, one per character (once each character is on a
    key of the map, pressing them involves no change of the map)."""
    return [key_name(character) for character in text]


class _Keyboard:
    """The display's keyboard map, open for reading and changing."""

    def __init__(self, display_name):
        self.xlib = xlib = ctypes.CDLL("libX11.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        xlib.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int)]
        xlib.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
        xlib.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                             ctypes.POINTER(ctypes.c_int)]
        xlib.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        xlib.XFree.argtypes = [ctypes.c_void_p]
        xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.display = xlib.XOpenDisplay(display_name.encode() if display_name else None)
        if not self.display:
            raise RuntimeError("cannot open the display %r" % display_name)

    def close(self):
        self.xlib.XCloseDisplay(self.display)

    def __enter__(self):
        return self

    def __exit__(self, *failure):
        self.close()

    def keys(self):
        """{keycode: [symbols]} of every key of the map."""
        low, high = ctypes.c_int(), ctypes.c_int()
        self.xlib.XDisplayKeycodes(self.display, ctypes.byref(low), ctypes.byref(high))
        per = ctypes.c_int()
        count = high.value - low.value + 1
        table = self.xlib.XGetKeyboardMapping(self.display, low.value, count, ctypes.byref(per))
        if not table:
            raise RuntimeError("the display gave no keyboard map")
        try:
            return {low.value + key: [table[key * per.value + column]
                                      for column in range(per.value)]
                    for key in range(count)}
        finally:
            self.xlib.XFree(table)

    def put(self, keycode, symbol, columns):
        """Puts the symbol on the key, in every column (with and without Shift, in any group)."""
        row = (ctypes.c_ulong * columns)(*([symbol] * columns))
        self.xlib.XChangeKeyboardMapping(self.display, keycode, columns, row, 1)
        self.xlib.XSync(self.display, 0)


def outside_map(display_name, text):
    """The characters of the text (each once, in order) that no key of the display's map
    carries."""
    with _Keyboard(display_name) as keyboard:
        carried = {symbol for symbols in keyboard.keys().values() for symbol in symbols}
    missing = []
    for character in text:
        if symbol_of(character) not in carried and character not in missing:
            missing.append(character)
    return missing


# The options of `xdotool type` that take a value.
TYPE_OPTIONS = ("--window", "--delay", "--args", "--terminator", "--file")


def typed_texts(args):
    """The texts an `xdotool type ...` argument list types."""
    texts, options = [], True
    arguments = iter(args[1:])
    for argument in arguments:
        if options and argument == "--":
            options = False
        elif options and argument in TYPE_OPTIONS:
            next(arguments, None)
        elif not (options and argument.startswith("--")):
            texts.append(argument)
    return texts


def check_typed(display_name, args):
    """Fails when an `xdotool type ...` argument list would type a character that no key of the
    display's map carries (xdotool would lend it a key for a moment: see above)."""
    missing = outside_map(display_name, "".join(typed_texts(args)))
    if missing:
        raise AssertionError("xdotool type %r: no key of the display's map carries %r; put it "
                             "on a key first (x11_keys.put_on_keys) and press that key"
                             % (args[1:], missing))


def put_on_keys(display_name, text):
    """Puts every character of the text that the display's map lacks on a key of the map that
    carries nothing, where it stays while the display lives; answers the xdotool key names that
    type the text. Start the program that reads the keys after this: it reads the map as it
    starts."""
    with _Keyboard(display_name) as keyboard:
        keys = keyboard.keys()
        carried = {symbol for symbols in keys.values() for symbol in symbols}
        spare = sorted((code for code, symbols in keys.items()
                        if all(symbol == NO_SYMBOL for symbol in symbols)), reverse=True)
        columns = len(next(iter(keys.values())))
        for character in text:
            symbol = symbol_of(character)
            if symbol in carried:
                continue
            if not spare:
                raise RuntimeError("the display's keyboard map has no spare key for %r"
                                   % character)
            keyboard.put(spare.pop(0), symbol, columns)
            carried.add(symbol)
        now = {symbol for symbols in keyboard.keys().values() for symbol in symbols}
    lost = [character for character in text if symbol_of(character) not in now]
    if lost:
        raise RuntimeError("the display's keyboard map did not take %r" % lost)
    return key_names(text)


def main():
    import os
    with _Keyboard(os.environ.get("DISPLAY")) as keyboard:
        for code, symbols in sorted(keyboard.keys().items()):
            print(code, " ".join("0x%x" % symbol for symbol in symbols))
    if len(sys.argv) > 1:
        print("outside the map:", outside_map(os.environ.get("DISPLAY"), sys.argv[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
