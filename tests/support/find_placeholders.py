#!/usr/bin/env python3
"""Names every file under the given folders that holds an address from the domains kept for
examples (RFC 2606: example, dot org, com or net), and exits 1 if there is one.

A file is read as bytes, and looked into where it packs other bytes, as a reader would unpack
it: gzip (the manual pages, the changelog), zip (the DOCX worksheet, a learning package) and the
compressed streams of a PDF. Text is reported with its line, a binary with the address alone.

Usage: find_placeholders.py FOLDER...
"""
import gzip
import io
import pathlib
import re
import sys
import zipfile
import zlib

# Written so that this file does not match itself.
PLACEHOLDER = re.compile(rb"example\.(?:org|com|net)\b", re.IGNORECASE)
PDF_STREAM = re.compile(rb"stream\r?\n(.*?)endstream", re.DOTALL)


def inner_parts(data):
    """The bytes a file packs, each with the name of its place in the file."""
    if data.startswith(b"\x1f\x8b"):
        try:
            yield "", gzip.decompress(data)
        except (OSError, EOFError):
            pass
    elif data.startswith(b"PK\x03\x04"):
        try:
            with zipfile.ZipFile(io.BytesIO(data)) as archive:
                for member in archive.namelist():
                    yield member, archive.read(member)
        except (zipfile.BadZipFile, OSError):
            pass
    elif data.startswith(b"%PDF"):
        for number, stream in enumerate(PDF_STREAM.finditer(data), 1):
            try:
                yield f"stream {number}", zlib.decompress(stream.group(1))
            except zlib.error:
                pass


def findings(name, data):
    """Where in data, or in what it packs, an example address stands."""
    if b"\0" in data[:8000] or not PLACEHOLDER.search(data):
        found = sorted({m.group().decode("ascii", "replace") for m in PLACEHOLDER.finditer(data)})
        if found:
            yield f"{name}: {', '.join(found)}"
    else:
        for number, line in enumerate(data.splitlines(), 1):
            if PLACEHOLDER.search(line):
                yield f"{name}:{number}: {line.decode('utf-8', 'replace').strip()}"
    for place, inner in inner_parts(data):
        yield from findings(f"{name}[{place}]" if place else f"{name}[unpacked]", inner)


def main(folders):
    found = []
    for folder in map(pathlib.Path, folders):
        for path in sorted(p for p in folder.rglob("*") if p.is_file() and not p.is_symlink()):
            found.extend(findings(str(path.relative_to(folder.parent)), path.read_bytes()))
    for line in found:
        print(line, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
