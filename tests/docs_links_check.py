#!/usr/bin/env python3
"""Every link in the README and in docs/ leads somewhere: to a file or folder of the tree and, where
it names a heading (#...), to a heading of that Markdown file, by the anchor GitHub gives it.
Links out of the tree (http:, https:, mailto:) are not followed. A broken link is named with its
file and line, and the check fails.

Usage: docs_links_check.py ROOT [FILE...]   (default: README.md and every .md below docs/)
"""
import pathlib
import re
import sys
import urllib.parse

INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
OUTSIDE = ("http:", "https:", "mailto:")


def prose_lines(text):
    """The file's lines outside fenced code, numbered from 1."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if re.match(r"^ {0,3}(```|~~~)", line):
            fenced = not fenced
            continue
        if not fenced:
            yield number, line


def anchor_of(heading):
    """GitHub's anchor for a heading: lower case, its markup and punctuation dropped, spaces as '-'."""
    text = re.sub(r"`([^`]*)`", r"\1", heading)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"[*_]{1,2}([^*_]+)[*_]{1,2}", r"\1", text)
    text = text.lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(path):
    """Every anchor the file's headings give, the second of a name as NAME-1 and so on."""
    seen = {}
    for _, line in prose_lines(path.read_text(encoding="utf-8")):
        match = HEADING.match(line)
        if not match:
            continue
        anchor = anchor_of(match.group(2))
        count = seen.get(anchor, 0)
        seen[anchor] = count + 1
        yield anchor if count == 0 else f"{anchor}-{count}"


def broken_links(root, path):
    for number, line in prose_lines(path.read_text(encoding="utf-8")):
        for target in INLINE_LINK.findall(re.sub(r"`[^`]*`", "", line)):
            if target.startswith(OUTSIDE):
                continue
            file_part, _, fragment = target.partition("#")
            linked = (path.parent / urllib.parse.unquote(file_part)).resolve() if file_part else path
            where = f"{path.relative_to(root)}:{number}: {target}"
            if not linked.exists():
                yield f"{where}: no such file"
            elif fragment:
                if linked.suffix != ".md":
                    yield f"{where}: a heading in a file that is not Markdown"
                elif urllib.parse.unquote(fragment) not in set(anchors(linked)):
                    yield f"{where}: no such heading"


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1]).resolve()
    files = [root / name for name in argv[2:]] or [root / "README.md", *sorted((root / "docs").rglob("*.md"))]
    broken = [line for path in files for line in broken_links(root, path)]
    for line in broken:
        print(line, file=sys.stderr)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
