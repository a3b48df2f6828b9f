#!/usr/bin/env python3
"""Packs the one-file page as a SCORM 1.2 package for learning platforms: imsmanifest.xml (from
packaging/scorm/imsmanifest.xml.in), the page, with --guide the guide's folder beside it (the
guide's page, its pictures and the worksheet it links), which the page then links, and with
--schemas the four schema files SCORM 1.2 has a package carry (tools/scorm-schemas.sh), which the
manifest then names. The zip is the same bytes every time: the entries in a fixed order, each
dated with the release's time, with fixed permissions.

Usage: make_scorm.py PAGE VERSION RELEASE_EPOCH OUT.zip [--guide FOLDER] [--schemas FOLDER]
"""
import argparse
import os
import sys
from xml.sax.saxutils import quoteattr

import release_files

MANIFEST_TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "scorm",
                                 "imsmanifest.xml.in")
PAGE_NAME = "seilwelle.html"  # the SCO's name inside the package, whatever the page's file is called
GUIDE_PAGE = "anleitung.html"  # the guide's page, which the page links
# SCORM 1.2's schema files, the two the manifest's elements come from first.
SCHEMA_LOCATIONS = (
    ("http://www.imsproject.org/xsd/imscp_rootv1p1p2", "imscp_rootv1p1p2.xsd"),
    ("http://www.adlnet.org/xsd/adlcp_rootv1p2", "adlcp_rootv1p2.xsd"),
)
SCHEMAS = [name for _, name in SCHEMA_LOCATIONS] + ["imsmd_rootv1p2p1.xsd", "ims_xml.xsd"]


def manifest_text(version, guide_files, with_schemas):
    with open(MANIFEST_TEMPLATE, encoding="utf-8") as template:
        text = template.read()
    location = ""
    if with_schemas:
        pairs = " ".join("%s %s" % pair for pair in SCHEMA_LOCATIONS)
        location = "\n          xsi:schemaLocation=%s" % quoteattr(pairs)
    dependency = resource = ""
    if guide_files:
        dependency = '\n      <dependency identifierref="seilwelle-anleitung"/>'
        files = "".join("\n      <file href=%s/>" % quoteattr(name) for name, _ in guide_files)
        resource = ('\n    <resource identifier="seilwelle-anleitung" type="webcontent" adlcp:scormtype="asset" '
                    'href="%s">%s\n    </resource>' % (GUIDE_PAGE, files))
    for marker, value in (("@SCHEMA_LOCATION@", location), ("@GUIDE_DEPENDENCY@", dependency),
                          ("@GUIDE_RESOURCE@", resource), ("@VERSION@", version), ("@PAGE@", PAGE_NAME)):
        text = text.replace(marker, value)
    return text


def main():
    parser = argparse.ArgumentParser(usage=__doc__.split("Usage: ")[1])
    parser.add_argument("page")
    parser.add_argument("version")
    parser.add_argument("epoch", type=int)
    parser.add_argument("out")
    parser.add_argument("--guide")
    parser.add_argument("--schemas")
    arguments = parser.parse_args()
    try:
        guide_files = release_files.folder_files(arguments.guide) if arguments.guide else []
        if arguments.guide and GUIDE_PAGE not in [name for name, _ in guide_files]:
            raise ValueError("%s holds no %s" % (arguments.guide, GUIDE_PAGE))
        page = release_files.page_beside(release_files.read(arguments.page), ["guide"] if guide_files else [])
        manifest = manifest_text(arguments.version, guide_files, arguments.schemas is not None)
        # The manifest first: some platforms look for it there.
        entries = [("imsmanifest.xml", manifest.encode("utf-8")), (PAGE_NAME, page)]
        entries += [(name, release_files.read(path)) for name, path in guide_files]
        if arguments.schemas:
            entries += [(name, release_files.read(os.path.join(arguments.schemas, name))) for name in SCHEMAS]
        release_files.write_zip(arguments.out, entries, arguments.epoch)
    except (OSError, ValueError) as error:
        # A full disk, say: one line, and no half-written package left behind.
        release_files.fail("make_scorm.py", error)


if __name__ == "__main__":
    main()
