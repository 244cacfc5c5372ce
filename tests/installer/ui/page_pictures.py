"""What the installer's windows show, read from screenshots: a page against its reference
picture, the text in a part of a window (OCR with tesseract), whether anything is drawn in the
margins a page keeps clear, and the interface texts of the translation table to compare with.

The reference pictures in pages/ were captured once from the wizard on the end-to-end test's
machine; DBI_E2E_WRITE_REFERENCES=1 captures them again (look at every one before checking it
in). Regions that change from run to run (the scratch folder's path, the slide show, the moving
bar) are masked, each given as (left, top, right, bottom) in window coordinates."""
import difflib
import os
import re
import shutil
import subprocess
import time

from PIL import Image, ImageChops

HERE = os.path.dirname(os.path.abspath(__file__))
REFERENCES = os.path.join(HERE, "pages")
TRANSLATIONS = os.path.join(HERE, "..", "..", "..", "resources", "TxtTransl.txt")

# A pixel differs when one of its channels is off by more than this; a page matches its
# reference when at most DIFFERING_PIXELS pixels outside the masks differ (anti-aliasing of a
# font build, a caret), far fewer than one changed word or a page shown in place of another.
CHANNEL_TOLERANCE = 64
DIFFERING_PIXELS = 300
MASKED = (128, 128, 128)

# The wizard's page area (between the title bar and the button bar) and the margins at both
# sides where no page draws anything: text kept inside its group never reaches them.
PAGE_AREA = (0, 29, 660, 466)
SIDE_MARGINS = ((2, 21), (639, 658))
BACKGROUND_LEVEL = 245

# The translation table's section of each language id the tests start the wizard with.
SECTIONS = {1033: "LANG1", 1031: "LANG3", 1049: "LANG5", 1034: "LANG9", 1045: "LANG0"}


def missing():
    """Why the screen cannot be read here, or None."""
    if not shutil.which("tesseract"):
        return "tesseract is not installed (tesseract-ocr)"
    return None


def differing_pixels(picture, reference, masks=()):
    """The number of pixels outside the masks that differ between two pictures of one size, and
    a picture of where they differ (white)."""
    difference = ImageChops.difference(picture.convert("RGB"), reference.convert("RGB"))
    red, green, blue = difference.split()
    largest = ImageChops.lighter(ImageChops.lighter(red, green), blue)
    marked = largest.point(lambda value: 255 if value > CHANNEL_TOLERANCE else 0)
    for box in masks:
        marked.paste(0, box)
    return marked.histogram()[255], marked


def masked(picture, masks=()):
    """A copy of the picture with the masks painted over in MASKED."""
    kept = picture.convert("RGB")
    for box in masks:
        kept.paste(MASKED, box)
    return kept


def compare_with_reference(picture, name, masks=(), shots=None):
    """None when the picture matches pages/<name>.png, else what differs (a picture of the
    difference is saved beside the screenshots). With DBI_E2E_WRITE_REFERENCES set the picture
    becomes the reference."""
    path = os.path.join(REFERENCES, name + ".png")
    if os.environ.get("DBI_E2E_WRITE_REFERENCES"):
        os.makedirs(REFERENCES, exist_ok=True)
        # What changes from run to run is not kept.
        masked(picture, masks).save(path, optimize=True)
    if not os.path.exists(path):
        return f"no reference picture {path}"
    reference = Image.open(path)
    if reference.size != picture.size:
        return f"{name}: the window is {picture.size}, its reference {reference.size}"
    count, marked = differing_pixels(picture, reference, masks)
    if count <= DIFFERING_PIXELS:
        return None
    if shots:
        os.makedirs(shots, exist_ok=True)
        marked.save(os.path.join(shots, f"difference-{name}.png"))
        picture.save(os.path.join(shots, f"differing-{name}.png"))
    return f"{name}: {count} pixels differ from the reference (at most {DIFFERING_PIXELS})"


def drawn_in_margins(picture, area=PAGE_AREA, margins=SIDE_MARGINS):
    """The (x, y) of the first pixel drawn in a page's side margins, or None."""
    grey = picture.convert("L")
    for left, right in margins:
        box = grey.crop((left, area[1], right, area[3]))
        if box.getextrema()[0] < BACKGROUND_LEVEL:
            width = right - left
            for i, value in enumerate(box.getdata()):
                if value < BACKGROUND_LEVEL:
                    return left + i % width, area[1] + i // width
    return None


def read_text(picture, box, lines=1):
    """The text in box of the picture, by OCR (enlarged twice first, which small interface
    fonts need); lines > 1 reads a block, its lines joined by one space each, so that a text
    the window wrapped reads as one (where the wrap falls depends on the words' widths)."""
    part = picture.convert("L").crop(box)
    part = part.resize((part.width * 2, part.height * 2), Image.LANCZOS)
    env = dict(os.environ, OMP_THREAD_LIMIT="1")  # threads only slow it down on a busy machine
    run = subprocess.run(["tesseract", "stdin", "stdout", "--psm", "7" if lines == 1 else "6"],
                         input=_png_bytes(part), capture_output=True, env=env, timeout=120)
    read = run.stdout.decode("utf-8", "replace")
    return " ".join(line.strip() for line in read.splitlines() if line.strip())


def names(read, words):
    """Whether an OCR reading holds the words, wherever the window wrapped them: white space
    is left out of both, as a wrap inside a path leaves none or replaces a space."""
    def bare(text):
        return re.sub(r"\s+", "", text)
    return bare(words) in bare(read)


def names_alike(read, words, least=0.85):
    """Whether an OCR reading holds the words or something like them (a letter or two
    misread), wherever the window wrapped them: the likeness of similarity() between the words
    and the part of the reading most like them, white space left out of both."""
    def bare(text):
        return re.sub(r"\s+", "", text).lower()
    wanted, held = bare(words), bare(read)
    if wanted in held:
        return True
    best = 0.0
    for length in range(max(len(wanted) - 2, 1), len(wanted) + 3):
        for start in range(0, max(len(held) - length, 0) + 1):
            best = max(best, similarity(held[start:start + length], wanted))
    return best >= least


def read_until(grab, box, holds, timeout, lines=1):
    """(picture, text) of the first picture grab() answers whose text in box, read by OCR,
    holds(text) accepts (or of the last one when the time runs out, for the checks to say
    what is wrong): a window may be on the screen before its text is painted."""
    deadline = time.monotonic() + timeout
    while True:
        picture = grab()
        read = read_text(picture, box, lines)
        if holds(read) or time.monotonic() > deadline:
            return picture, read
        time.sleep(0.1)


def _png_bytes(picture):
    import io
    data = io.BytesIO()
    picture.save(data, format="PNG")
    return data.getvalue()


def similarity(read, expected):
    """How alike an OCR reading is to the expected text (0 to 1), spaces and case aside."""
    def plain(text):
        return re.sub(r"\s+", " ", text).strip().lower()
    return difflib.SequenceMatcher(None, plain(read), plain(expected)).ratio()


# Characters OCR takes for one another in a small interface font, each group read as one: a
# temporary folder's random name such as "lhlftqr5", shown right, was read "IhiftqrS".
_OCR_ALIKE = str.maketrans("i1|!0528", "lllloszb")


def shows_path(read, path, tail_parts=2, least=0.9):
    """Whether an OCR reading of a path box shows path: the end of the reading is compared with
    the path's last tail_parts folders, which tell this run's folders apart. The start of a path
    is the temporary folder every test shares, and a misread of its first characters says
    nothing; a reading that ends elsewhere (another folder, or half of this one) fails. Letters
    and digits OCR confuses (l, I and 1; 5 and S; ...) count as alike."""
    parts = [part for part in path.split("/") if part]
    tail = "/".join(parts[-tail_parts:]) + ("/" if path.endswith("/") else "")

    def bare(text):
        return re.sub(r"\s+", "", text).lower().translate(_OCR_ALIKE)
    wanted, held = bare(tail), bare(read)
    best = 0.0
    for length in range(max(len(wanted) - 2, 1), len(wanted) + 3):
        best = max(best, similarity(held[-length:], wanted))
    return best >= least


def interface_text(language_id, number):
    """Text `number` of the translation table in the language of `language_id`."""
    header = "[" + SECTIONS[language_id] + "]"
    section = None
    with open(TRANSLATIONS, encoding="utf-8-sig") as lines:
        for line in lines:
            line = line.rstrip("\r\n")
            if line.startswith("["):
                section = line.upper()
                continue
            if section == header and line.startswith(f"{number}="):
                return line.split("=", 1)[1]
    raise KeyError(f"text {number} of {header}")
