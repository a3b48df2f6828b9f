#!/usr/bin/env python3
"""The two steps of tools/make-worksheet.sh that pandoc and Chromium leave to it:

  make_worksheet.py reference-docx PATH   pandoc's reference document, in place, with A4 pages
                                           and the worksheet's German text in DejaVu Sans 10 pt,
                                           its title, headings and paragraphs spaced as the PDF's
  make_worksheet.py docx-paragraphs PATH  the DOCX pandoc wrote, in place, with its pictures
                                           centred and each paragraph kept on the page of the
                                           picture or answer line that follows it
  make_worksheet.py pdf-dates IN OUT       Chromium's PDF with its two dates, which it takes from
                                           the clock, set to SOURCE_DATE_EPOCH, written to OUT

Every date is SOURCE_DATE_EPOCH's, which the script has checked. A failure is one line on stderr
and exit status 1.
"""
import os
import re
import sys
import time
import zipfile

from release_files import ZIP_EARLIEST

A4_SECTION = (b'<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="680" w:right="1020" '
              b'w:bottom="680" w:left="1020" w:header="0" w:footer="0" w:gutter="0"/></w:sectPr>')
# The text, and the paragraphs' spacing, as docs/arbeitsblatt/arbeitsblatt.css sets them for the
# PDF (in twentieths of a point): 10 pt, a line height of 1.3 (Word's single line for DejaVu Sans
# is 1.164 of the size: 268/240 of it), paragraphs 1.2 mm apart.
TEXT_DEFAULTS = (b'<w:rPrDefault><w:rPr><w:rFonts w:ascii="DejaVu Sans" w:hAnsi="DejaVu Sans" '
                 b'w:eastAsia="DejaVu Sans" w:cs="DejaVu Sans"/><w:sz w:val="20"/><w:szCs w:val="20"/>'
                 b'<w:lang w:val="de-DE" w:eastAsia="de-DE"/></w:rPr></w:rPrDefault>'
                 b'<w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="68" w:line="268" w:lineRule="auto"/>'
                 b'</w:pPr></w:pPrDefault>')
# The styles pandoc's paragraphs take, spaced and sized as the PDF's: the title 17 pt and 3 mm
# above the text, the tasks' headings 12 pt with 4 mm above them and 1.5 mm below, all black and
# left; the body text with no spacing of its own. Each is (spacing, size in half points or None).
STYLE_LOOKS = {
    b"Title": (b'<w:spacing w:before="0" w:after="170"/>', b"34"),
    b"Heading2": (b'<w:spacing w:before="159" w:after="85"/>', b"24"),
    b"BodyText": (b'<w:spacing w:before="0" w:after="68"/>', None),
}


def fail(message):
    # A folder's name may hold characters a terminal would act on: they are shown escaped.
    shown = "".join(c if c.isprintable() else ascii(c)[1:-1] for c in message)
    sys.exit("make_worksheet.py: " + shown)


def epoch():
    value = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not value.isdigit():
        fail("SOURCE_DATE_EPOCH is %r, not whole seconds; tools/make-worksheet.sh checks and sets it" % value)
    return int(value)


def replaced(data, old, new, path):
    changed = data.replace(old, new, 1) if isinstance(old, bytes) else old.sub(new, data, 1)
    if changed == data:
        fail("pandoc's reference document has changed; look at its " + path)
    return changed


def restyled(styles, path):
    for style_id, (spacing, size) in STYLE_LOOKS.items():
        pattern = re.compile(rb'<w:style [^>]*w:styleId="' + style_id + rb'".*?</w:style>', re.S)
        found = pattern.search(styles)
        if not found:
            fail("pandoc's reference document has changed; look at its style %s in %s" % (style_id.decode(), path))
        style = found.group(0)
        style = re.sub(rb"<w:spacing [^>]*/>", spacing, style)
        style = re.sub(rb"<w:color [^>]*/>", b"", style)
        style = re.sub(rb"<w:jc [^>]*/>", b"", style)
        if size:
            style = re.sub(rb'<w:sz(Cs)? w:val="\d+" ?/>', lambda match: b'<w:sz' + (match.group(1) or b"") +
                           b' w:val="' + size + b'"/>', style)
        styles = styles[:found.start()] + style + styles[found.end():]
    return styles


def reference_docx(path):
    with zipfile.ZipFile(path) as source:
        entries = [(info, source.read(info.filename)) for info in source.infolist()]
    entry_date = time.gmtime(max(epoch(), ZIP_EARLIEST))[:6]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for info, data in entries:
            if info.filename == "word/document.xml":
                data = replaced(data, b"<w:sectPr />", A4_SECTION, path)
            if info.filename == "word/styles.xml":
                data = replaced(data, re.compile(rb"<w:rPrDefault>.*?</w:pPrDefault>", re.S),
                                lambda match: TEXT_DEFAULTS, path)
                data = restyled(data, path)
            info.date_time = entry_date
            target.writestr(info, data)


PARAGRAPH = re.compile(rb"<w:p>(.*?)</w:p>", re.S)


def is_picture(paragraph):
    return b"<w:drawing>" in paragraph


def is_answer_line(paragraph):
    text = b"".join(re.findall(rb"<w:t[^>]*>([^<]*)</w:t>", paragraph))
    return len(text) > 0 and text.strip(b"_") == b""


def with_properties(paragraph, keep_with_next, centred):
    if not keep_with_next and not centred:
        return paragraph
    if b"<w:pPr>" not in paragraph:
        paragraph = b"<w:pPr></w:pPr>" + paragraph
    if keep_with_next and b"<w:keepNext" not in paragraph:
        style = re.search(rb"<w:pStyle [^>]*/>", paragraph)
        at = style.end() if style else paragraph.index(b"<w:pPr>") + len(b"<w:pPr>")
        paragraph = paragraph[:at] + b"<w:keepNext/>" + paragraph[at:]
    if centred:
        paragraph = paragraph.replace(b"</w:pPr>", b'<w:jc w:val="center"/></w:pPr>', 1)
    return paragraph


def laid_out(document):
    """Each picture centred, and each paragraph followed by a picture or an answer line kept on
    its page: a question with its lines, a task with its picture."""
    paragraphs = list(PARAGRAPH.finditer(document))
    pieces, position = [], 0
    for n, found in enumerate(paragraphs):
        body = found.group(1)
        following = paragraphs[n + 1].group(1) if n + 1 < len(paragraphs) else b""
        keep = bool(following) and (is_picture(following) or is_answer_line(following))
        pieces += [document[position:found.start()], b"<w:p>", with_properties(body, keep, is_picture(body)), b"</w:p>"]
        position = found.end()
    return b"".join(pieces) + document[position:]


def docx_paragraphs(path):
    with zipfile.ZipFile(path) as source:
        entries = [(info, source.read(info.filename)) for info in source.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for info, data in entries:
            if info.filename == "word/document.xml":
                data = laid_out(data)
            target.writestr(info, data)


def pdf_dates(source, target):
    stamp = time.strftime("D:%Y%m%d%H%M%S+00'00'", time.gmtime(epoch()))
    with open(source, "rb") as printed:
        data = printed.read()
    # Same length, so the PDF's offsets stay.
    data = re.sub(rb"\(D:\d{14}\+00'00'\)", b"(" + stamp.encode() + b")", data)
    with open(target, "wb") as written:
        written.write(data)


def main():
    steps = {"reference-docx": (reference_docx, 1), "docx-paragraphs": (docx_paragraphs, 1), "pdf-dates": (pdf_dates, 2)}
    if len(sys.argv) < 2 or sys.argv[1] not in steps or len(sys.argv) != 2 + steps[sys.argv[1]][1]:
        sys.exit(__doc__)
    step, _ = steps[sys.argv[1]]
    try:
        step(*sys.argv[2:])
    except OSError as error:
        fail("%s: %s" % (error.filename or sys.argv[-1], error.strerror or error))
    except zipfile.BadZipFile as error:
        fail("%s: %s" % (sys.argv[2], error))


if __name__ == "__main__":
    main()
