#!/usr/bin/env python3
"""Packs the lesson's material with the program, for a teacher who takes one file: a zip with one
folder, seilwelle-VERSION-unterrichtsmaterial/, holding the one-file page (seilwelle.html), the
guide for teachers (anleitung.html with its pictures and the worksheet it links, from GUIDE), the
worksheet as PDF and as editable DOCX (arbeitsblatt/, from WORKSHEET) and the page's app files
(from APP: the manifest, its icons and the service worker), so that the folder also goes onto a
web server as it is. The page links the guide and, served, offers itself as an app. The zip is the
same bytes every time: the entries in a fixed order, each dated with the release's time.

Usage: make_materials.py PAGE GUIDE WORKSHEET APP VERSION RELEASE_EPOCH OUT.zip
"""
import os
import sys

import release_files

PAGE_NAME = "seilwelle.html"
GUIDE_PAGE = "anleitung.html"
WORKSHEET_FOLDER = "arbeitsblatt"
WORKSHEET_KINDS = (".pdf", ".docx")
APP_FILES = ("seilwelle.webmanifest", "seilwelle-192.png", "seilwelle-512.png", "seilwelle-sw.js")


def entries_for(page, guide, worksheet, app, top):
    entries = {top + PAGE_NAME: release_files.page_beside(release_files.read(page), ["guide", "app"])}
    guide_files = release_files.folder_files(guide, top)
    if top + GUIDE_PAGE not in [name for name, _ in guide_files]:
        raise ValueError("%s holds no %s" % (guide, GUIDE_PAGE))
    sheets = [(name, path) for name, path in release_files.folder_files(worksheet, top + WORKSHEET_FOLDER)
              if name.endswith(WORKSHEET_KINDS)]
    if sorted(os.path.splitext(name)[1] for name, _ in sheets) != sorted(WORKSHEET_KINDS):
        raise ValueError("%s holds not one worksheet as PDF and one as DOCX" % worksheet)
    app_files = [(top + name, os.path.join(app, name)) for name in APP_FILES]
    for name, path in guide_files + sheets + app_files:
        data = release_files.read(path)
        # The guide's folder carries the worksheet's PDF it links; the same file, met twice, goes in once.
        if entries.setdefault(name, data) != data:
            raise ValueError("two different files for %s" % name)
    return sorted(entries.items())


def main():
    if len(sys.argv) != 8:
        sys.exit(__doc__)
    page, guide, worksheet, app, version, epoch, out = sys.argv[1:]
    try:
        top = "seilwelle-%s-unterrichtsmaterial/" % version
        release_files.write_zip(out, entries_for(page, guide, worksheet, app, top), int(epoch))
    except (OSError, ValueError) as error:
        release_files.fail("make_materials.py", error)


if __name__ == "__main__":
    main()
