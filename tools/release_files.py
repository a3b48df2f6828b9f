#!/usr/bin/env python3
"""What the release's zips share: entries the same bytes every time, and the page told what lies
beside it.

The page shows a link to the guide, and offers itself as an app, only where the files for that lie
beside it: the words in its root element's data-beside say which ("guide", "app"), so that it asks
for no file that is not there. The build's own folder (build-web/site/) has the app files beside
the page; a page that goes out alone has nothing beside it.

Usage: release_files.py page-beside PAGE OUT [WORD...]   the page, with those words, into OUT
"""
import os
import re
import sys
import time
import zipfile

FILE_MODE = 0o644
# A zip entry's date counts its years from 1980; an earlier moment is dated then, as pandoc does.
ZIP_EARLIEST = 315532800
BESIDE_WORDS = ("guide", "app")
BESIDE_PATTERN = re.compile(rb'(<html\b[^>]*\bdata-beside=")([a-z ]*)(")')


def page_beside(page, words):
    """The page's bytes with data-beside saying words."""
    unknown = [word for word in words if word not in BESIDE_WORDS]
    if unknown:
        raise ValueError("no such thing beside a page: %s" % " ".join(unknown))
    marked, count = BESIDE_PATTERN.subn(lambda m: m.group(1) + " ".join(words).encode() + m.group(3), page, count=1)
    if count != 1:
        raise ValueError("the page has no data-beside on its root element")
    return marked


def zip_entry(name, epoch):
    # Zip times are local times of two-second steps, from 1980 on; the release's, taken as UTC.
    info = zipfile.ZipInfo(name, date_time=time.gmtime(max(epoch, ZIP_EARLIEST))[:6])
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = (0o100000 | FILE_MODE) << 16  # a regular file
    info.create_system = 3  # Unix, so that the permissions above are read as such
    return info


def folder_files(folder, under=""):
    """Every file in folder as (name in the zip, path), in a fixed order, the names under under/."""
    found = []
    for parent, folders, files in os.walk(folder):
        folders.sort()
        for name in sorted(files):
            path = os.path.join(parent, name)
            found.append((os.path.join(under, os.path.relpath(path, folder)).replace(os.sep, "/"), path))
    return found


def write_zip(out_path, entries, epoch):
    """entries: (name, bytes) in the order they go in. Written beside out_path and renamed, so that
    a failure (a full disk, say) leaves no half-written zip behind."""
    partial = out_path + ".part"
    try:
        with zipfile.ZipFile(partial, "w") as archive:
            for name, data in entries:
                archive.writestr(zip_entry(name, epoch), data, compresslevel=9)
        os.replace(partial, out_path)
    finally:
        if os.path.exists(partial):
            os.remove(partial)


def read(path):
    with open(path, "rb") as source:
        return source.read()


def fail(tool, error):
    """One line for what went wrong, the way each packer says it."""
    if isinstance(error, OSError) and error.filename:
        sys.exit("%s: %s: %s" % (tool, error.filename, error.strerror or error))
    if isinstance(error, OSError):
        sys.exit("%s: %s" % (tool, error.strerror or error))
    sys.exit("%s: %s" % (tool, error))


def main():
    if len(sys.argv) < 4 or sys.argv[1] != "page-beside":
        sys.exit(__doc__)
    page_path, out_path, words = sys.argv[2], sys.argv[3], sys.argv[4:]
    try:
        marked = page_beside(read(page_path), words)
        with open(out_path, "wb") as out:
            out.write(marked)
    except (OSError, ValueError) as error:
        fail("release_files.py", error)


if __name__ == "__main__":
    main()
