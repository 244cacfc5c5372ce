"""A model of how text is escaped for a terminal, written from the rules alone with Python's own
strict UTF-8 decoder: an escape the text already holds (\\\\, \\xHH, \\u00HH) is kept whole;
otherwise the next character is the one that strict decoding of the fewest bytes (one to four)
gives, a control character (below U+0020, U+007F to U+009F) shown as \\xHH or \\u00HH (line
feed and tab kept when asked); a byte that begins no character is shown as \\xHH and reading
goes on at the next byte. A character counts as one, an escape (held or made) as the characters
it is written with; pieces are kept while the count stays within the cut, then "..." is written
when the text goes on. With backslashes doubled, each backslash of the text is shown as \\\\
(two characters) and the text holds no escape.

Reads cases from the file named first, one a line: "<cut or -> <keep line breaks 0/1>
<backslashes doubled 0/1> <the bytes in hex>"; writes per case one line of the escaped text in
hex to the file named second."""
import re
import sys

ESCAPE = re.compile(rb"\\\\|\\x[0-9A-Fa-f]{2}|\\u00[0-9A-Fa-f]{2}")


def units(data, keep, doubled):
    """(what is written, how many characters it counts as) for each piece of the text."""
    out = []
    i = 0
    while i < len(data):
        if doubled and data[i:i + 1] == b"\\":
            out.append((b"\\\\", 2))
            i += 1
            continue
        found = None if doubled else ESCAPE.match(data, i)
        if found:
            out.append((found.group(0), len(found.group(0))))
            i = found.end()
            continue
        character = None
        for length in (1, 2, 3, 4):
            try:
                character = data[i:i + length].decode("utf-8", "strict")
                break
            except UnicodeDecodeError:
                pass
        if character is None:
            out.append((b"\\x%02X" % data[i], 4))
            i += 1
            continue
        code = ord(character)
        if (code < 0x20 or 0x7F <= code <= 0x9F) and not (keep and character in "\n\t"):
            shown = b"\\x%02X" % code if code <= 0x7F else b"\\u%04X" % code
            out.append((shown, len(shown)))
        else:
            out.append((character.encode("utf-8"), 1))
        i += len(character.encode("utf-8"))
    return out


def escaped(data, cut, keep, doubled):
    out = b""
    counted = 0
    for shown, width in units(data, keep, doubled):
        if cut is not None and counted + width > cut:
            return out + b"..."
        out += shown
        counted += width
    return out


def main():
    with open(sys.argv[1]) as cases, open(sys.argv[2], "w") as results:
        for line in cases:
            cut, keep, doubled, data = (line.rstrip("\n").split(" ") + [""])[:4]
            result = escaped(bytes.fromhex(data), None if cut == "-" else int(cut), keep == "1",
                             doubled == "1")
            results.write(result.hex() + "\n")


if __name__ == "__main__":
    main()
