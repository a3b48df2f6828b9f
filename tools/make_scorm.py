#!/usr/bin/env python3
"""Packs the one-file page as a SCORM 1.2 package for learning platforms: imsmanifest.xml (from
packaging/scorm/imsmanifest.xml.in) and the page, in a zip that is the same bytes every time: the
entries in a fixed order, each dated with the release's time, with fixed permissions.

Usage: make_scorm.py PAGE VERSION RELEASE_EPOCH OUT.zip
"""
import os
import sys
import time
import zipfile

MANIFEST_TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "scorm",
                                 "imsmanifest.xml.in")
PAGE_NAME = "seilwelle.html"  # the SCO's name inside the package, whatever the page's file is called
FILE_MODE = 0o644


def entry(name, epoch):
    # Zip times are local times of two-second steps, from 1980 on; the release's, taken as UTC.
    info = zipfile.ZipInfo(name, date_time=time.gmtime(epoch)[:6])
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = (0o100000 | FILE_MODE) << 16  # a regular file
    info.create_system = 3  # Unix, so that the permissions above are read as such
    return info


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    page_path, version, epoch, out_path = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    partial = out_path + ".part"
    try:
        with open(MANIFEST_TEMPLATE, encoding="utf-8") as template:
            manifest = template.read().replace("@VERSION@", version).replace("@PAGE@", PAGE_NAME)
        with open(page_path, "rb") as page_file:
            page = page_file.read()
        with zipfile.ZipFile(partial, "w") as package:
            # The manifest first: some platforms look for it there.
            package.writestr(entry("imsmanifest.xml", epoch), manifest.encode("utf-8"), compresslevel=9)
            package.writestr(entry(PAGE_NAME, epoch), page, compresslevel=9)
        os.replace(partial, out_path)
    except OSError as error:
        # A full disk, say: one line, and no half-written package left behind.
        if os.path.exists(partial):
            os.remove(partial)
        sys.exit("make_scorm.py: %s: %s" % (error.filename or out_path, error.strerror or error))

if __name__ == "__main__":
    main()
