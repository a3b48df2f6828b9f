#!/usr/bin/env python3
"""Makes the guide for teachers into the page's "Anleitung" dialog, so that the one-file page carries
the lesson: docs/anleitung.md as HTML (pandoc, its headings one level down under the page's h1, its
ids and links within it prefixed so that they meet none of the page's), its pictures inside it as
data: URLs, its title the dialog's name, its link to the worksheet marked for the page to hand out
the PDF it holds; and that PDF as base64 for the page's data block.

With --standalone it makes the same guide into one web page of its own instead, which links the
worksheet by the name it will have beside it: the guide the Windows program carries and writes out
(platform/backends/guide_windows.cpp).

Usage: guide_for_page.py PANDOC GUIDE.md WORKSHEET.pdf OUT_GUIDE.html OUT_WORKSHEET.b64
       guide_for_page.py --standalone PANDOC GUIDE.md WORKSHEET_NAME OUT_GUIDE.html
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
    # A link to another page of docs/ (energie.md) has no page to go to here: its words stay.
    text = re.sub(r'<a href="[^":#/]+\.md(?:#[^"]*)?">(.*?)</a>', r"\1", text, flags=re.S)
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


STANDALONE_PAGE = """<!DOCTYPE html>
<html lang="de">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Seilwelle – Anleitung für Lehrkräfte</title>
<style>
  body { max-width: 56em; margin: 0 auto; padding: 0 1em 2em; font: 17px/1.5 sans-serif; color: #000; background: #fff; }
  img { max-width: 100%%; height: auto; }
  table { border-collapse: collapse; }
  th, td { padding: 4px 6px; border: 1px solid #999; vertical-align: top; }
  pre { padding: 6px; background: #eee; white-space: pre-wrap; overflow-wrap: anywhere; }
</style>
</head>
<body>
<main>
%s</main>
</body>
</html>
"""


def standalone(text, worksheet_name):
    text = re.sub(r'<h2 id="%s" tabindex="-1">' % TITLE_ID, '<h1 id="%s">' % TITLE_ID, text, count=1)
    text = re.sub(r"<(/?)h([2-6])\b", lambda m: "<%sh%d" % (m.group(1), int(m.group(2)) - 1), text)
    text = re.sub(r'<a href="[^"]+" data-worksheet', '<a href="%s"' % html.escape(worksheet_name), text)
    return STANDALONE_PAGE % text


def write(path, text):
    with open(path + ".new", "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(path + ".new", path)


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "--standalone":
        make = make_standalone
    elif len(sys.argv) == 6:
        make = make_for_page
    else:
        sys.exit(__doc__)
    try:
        make(*sys.argv[1:])
    except (OSError, ValueError, subprocess.CalledProcessError) as error:
        sys.exit("guide_for_page.py: %s" % error)


def make_for_page(pandoc, guide, worksheet, out_guide, out_worksheet):
    write(out_guide, for_page(guide_html(pandoc, guide), os.path.dirname(guide)))
    with open(worksheet, "rb") as pdf:
        write(out_worksheet, base64.b64encode(pdf.read()).decode("ascii"))


def make_standalone(_, pandoc, guide, worksheet_name, out_guide):
    write(out_guide, standalone(for_page(guide_html(pandoc, guide), os.path.dirname(guide)), worksheet_name))


if __name__ == "__main__":
    main()
