"""Xvfb screen dumps (-fbdir): reading pixels of the XWD file the server keeps, and saving
the screen as PNG for a look."""
import struct
import zlib


def xwd_pixel(path, x, y):
    """The (r, g, b) at (x, y) of a 24/32-bit XWD screen dump, read without the rest."""
    with open(path, "rb") as f:
        fields = struct.unpack(">25I", f.read(100))
        header_size, byte_order, bytes_per_line = fields[0], fields[7], fields[12]
        red_mask, green_mask, blue_mask, ncolors = fields[14], fields[15], fields[16], fields[19]
        f.seek(header_size + ncolors * 12 + y * bytes_per_line + 4 * x)
        (v,) = struct.unpack("<I" if byte_order == 0 else ">I", f.read(4))
    return tuple((v & mask) >> ((mask & -mask).bit_length() - 1)
                 for mask in (red_mask, green_mask, blue_mask))


def xwd_snapshot(path):
    """The 24/32-bit XWD screen dump as it is now: (width, height, pixel), where pixel(x, y)
    answers the (r, g, b) at (x, y) of that one reading; nothing is decoded before it is asked
    for, so a test can read the screen again and again while it waits for a change."""
    with open(path, "rb") as f:
        return xwd_pixels(f.read())


def xwd_pixels(data):
    """(width, height, pixel) of the bytes of a 24/32-bit XWD screen dump read before."""
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bytes_per_line = fields[7], fields[12]
    masks, ncolors = fields[14:17], fields[19]
    offset = header_size + ncolors * 12
    fmt = "<I" if byte_order == 0 else ">I"
    shifts = [(mask & -mask).bit_length() - 1 for mask in masks]

    def pixel(x, y):
        (v,) = struct.unpack_from(fmt, data, offset + y * bytes_per_line + 4 * x)
        return tuple((v & mask) >> shift for mask, shift in zip(masks, shifts))

    return width, height, pixel


def xwd_changed(before, after, box=None):
    """How many pixels differ between two readings (bytes) of one XWD screen dump, in the box
    (left, top, right, bottom) or on the whole screen; rows alike are skipped whole."""
    fields = struct.unpack(">25I", after[:100])
    header_size, width, height, bytes_per_line = fields[0], fields[4], fields[5], fields[12]
    offset = header_size + fields[19] * 12
    left, top, right, bottom = box or (0, 0, width, height)
    left, right = max(left, 0), min(right, width)
    changed = 0
    for y in range(max(top, 0), min(bottom, height)):
        start = offset + y * bytes_per_line
        row_before = before[start + 4 * left:start + 4 * right]
        row_after = after[start + 4 * left:start + 4 * right]
        if row_before != row_after:
            changed += sum(1 for a, b in zip(memoryview(row_before).cast("I"),
                                             memoryview(row_after).cast("I")) if a != b)
    return changed


def read_xwd(path):
    """Answers (width, height, rows of (r, g, b)) of a 24/32-bit XWD screen dump."""
    with open(path, "rb") as f:
        return xwd_rows(f.read())


def xwd_rows(data):
    """(width, height, rows of (r, g, b)) of the bytes of a 24/32-bit XWD screen dump read
    before."""
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask, ncolors = fields[14], fields[15], fields[16], fields[19]
    if bits_per_pixel != 32:
        raise ValueError("unexpected pixel size %d" % bits_per_pixel)
    offset = header_size + ncolors * 12
    fmt = "<I" if byte_order == 0 else ">I"

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    rows = []
    for y in range(height):
        row = []
        base = offset + y * bytes_per_line
        for x in range(width):
            (v,) = struct.unpack_from(fmt, data, base + 4 * x)
            row.append((channel(v, red_mask), channel(v, green_mask), channel(v, blue_mask)))
        rows.append(row)
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw)))
        f.write(chunk(b"IEND", b""))


def read_png(path):
    """(width, height, rows of (r, g, b)) of an 8-bit, non-interlaced RGB or RGBA PNG, as the
    toolkit's canvas and write_png make them."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is no PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("%s: PNG kind %d/%d/%d not read here" % (path, depth, colour, interlace))
    step = 3 if colour == 2 else 4
    stride = width * step
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                      else corner)) & 0xFF
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, step)])
        previous = line
    return width, height, rows
