"""What a folder holds, as one value a test compares before and after: every name below it with
what it is (a folder, a link and where it points, a file and the sha256 of its bytes), with
`modes` its permission bits too. Two snapshots are equal only when nothing below the folder
was added, removed, renamed, rewritten (even to the same size) or, with `modes`, loosened."""
import hashlib
import os
import stat


def tree(folder, modes=False):
    """relative path -> "/" for a folder (its path ends in "/"), "-> target" for a link, the
    sha256 of the bytes for a file, "special <type>" for anything else (never opened); with
    `modes`, each value is a pair (that, permission bits)."""
    found = {}
    for root, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(root, name)
            relative = os.path.relpath(path, folder)
            status = os.lstat(path)
            if stat.S_ISLNK(status.st_mode):
                what = "-> " + os.readlink(path)
            elif stat.S_ISDIR(status.st_mode):
                relative, what = relative + "/", "/"
            elif stat.S_ISREG(status.st_mode):
                with open(path, "rb") as data:
                    what = hashlib.sha256(data.read()).hexdigest()
            else:  # a FIFO, a socket, a device: never opened
                what = "special %o" % stat.S_IFMT(status.st_mode)
            found[relative] = (what, stat.S_IMODE(status.st_mode)) if modes else what
    return found
