#!/usr/bin/env python3
"""Makes the guide for teachers into the page's "Anleitung" dialog, so that the one-file page carries
the lesson: docs/anleitung.md as HTML (pandoc, its headings one level down under the page's h1, its
ids and links within it prefixed so that they meet none of the page's), its pictures inside it as
data: URLs, its title the dialog's name, its link to the worksheet marked for the page to hand out the PDF it holds; and that
PDF as base64 for the page's data block.

Usage: guide_for_page.py PANDOC GUIDE.md WORKSHEET.pdf OUT_GUIDE.html OUT_WORKSHEET.b64
"""
import base64
import html
import os
import re
import subprocess
import sys

ID_PREFIX = "anleitung-"
# The guide's own title names the dialog, and the focus goes to it as the dialog opens.
TITLE_ID = "guide-title"
WORKSHEET_LINK = "arbeitsblatt/"
PICTURE_TYPES = {".png": "image/png", ".gif": "image/gif", ".jpg": "image/jpeg", ".svg": "image/svg+xml"}
# The page's link fills in "{{{ SCRIPT }}}"; a guide that held "{{{" would be filled too.
LINK_MARKER = "{{{"


def guide_html(pandoc, guide):
    return subprocess.run(
        [pandoc, "--from", "gfm", "--to", "html5", "--no-highlight", "--wrap=none", "--shift-heading-level-by=1", guide],
        check=True, capture_output=True, text=True).stdout


def picture_url(folder, source):
    path = os.path.join(folder, html.unescape(source))
    kind = PICTURE_TYPES.get(os.path.splitext(path)[1].lower())
    if kind is None:
        raise ValueError("the guide's picture %s is of no kind the page shows" % source)
    with open(path, "rb") as picture:
        return "data:%s;base64,%s" % (kind, base64.b64encode(picture.read()).decode("ascii"))


def for_page(text, folder):
    text = re.sub(r'\bid="([^"]+)"', lambda m: 'id="%s%s"' % (ID_PREFIX, m.group(1)), text)
    text = re.sub(r'\bhref="#([^"]+)"', lambda m: 'href="#%s%s"' % (ID_PREFIX, m.group(1)), text)
    text = re.sub(r'<h2 id="[^"]*">', '<h2 id="%s" tabindex="-1">' % TITLE_ID, text, count=1)
    text = re.sub(r'<img src="([^"]+)"', lambda m: '<img src="%s"' % picture_url(folder, m.group(1)), text)
    links = r'<a href="(%s[^"]+\.pdf)"' % re.escape(WORKSHEET_LINK)
    if not re.search(links, text):
        raise ValueError("the guide has no link to the worksheet for the page to hand out")
    text = re.sub(links,
                  lambda m: '<a href="%s" data-worksheet' % m.group(1), text)
    # Void elements as the page writes them, without pandoc's XML-style " />".
    text = re.sub(r"<(img|br|hr)\b([^>]*?)\s*/>", r"<\1\2>", text)
    # Pandoc's comments (the guide's notes of the command behind each number) stay out of the page.
    text = re.sub(r"<!--.*?-->", "", text, flags=re.S)
    others = re.findall(r'\b(?:href|src)="(?!#|data:|https?:|%s)([^"]*)"' % re.escape(WORKSHEET_LINK), text)
    if others:
        raise ValueError("the guide links %s, which the page does not hold" % ", ".join(others))
    # The link's preprocessor takes a line that begins with "#" for its own directive (the shell
    # commands' comments in the guide's examples): written as a character reference, it reads the same.
    text = re.sub(r"^(\s*)#", r"\1&#35;", text, flags=re.M)
    if LINK_MARKER in text:
        raise ValueError("the guide holds %r, which the page's link would fill in" % LINK_MARKER)
    return text


def write(path, text):
    with open(path + ".new", "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(path + ".new", path)


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    pandoc, guide, worksheet, out_guide, out_worksheet = sys.argv[1:]
    try:
        write(out_guide, for_page(guide_html(pandoc, guide), os.path.dirname(guide)))
        with open(worksheet, "rb") as pdf:
            write(out_worksheet, base64.b64encode(pdf.read()).decode("ascii"))
    except (OSError, ValueError, subprocess.CalledProcessError) as error:
        sys.exit("guide_for_page.py: %s" % error)


if __name__ == "__main__":
    main()
