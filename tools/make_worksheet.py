#!/usr/bin/env python3
"""The two steps of tools/make-worksheet.sh that pandoc and Chromium leave to it:

  make_worksheet.py reference-docx PATH   pandoc's reference document, in place, with A4 pages
                                           and the worksheet's German text in DejaVu Sans 10 pt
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

A4_SECTION = (b'<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="680" w:right="1020" '
              b'w:bottom="680" w:left="1020" w:header="0" w:footer="0" w:gutter="0"/></w:sectPr>')
TEXT_DEFAULTS = (b'<w:rPrDefault><w:rPr><w:rFonts w:ascii="DejaVu Sans" w:hAnsi="DejaVu Sans" '
                 b'w:eastAsia="DejaVu Sans" w:cs="DejaVu Sans"/><w:sz w:val="20"/><w:szCs w:val="20"/>'
                 b'<w:lang w:val="de-DE" w:eastAsia="de-DE"/></w:rPr></w:rPrDefault>'
                 b'<w:pPrDefault><w:pPr><w:spacing w:after="80"/></w:pPr></w:pPrDefault>')
# A zip entry's date counts its years from 1980; an earlier moment is dated then, as pandoc does.
ZIP_EARLIEST = 315532800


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
            info.date_time = entry_date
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
    steps = {"reference-docx": (reference_docx, 1), "pdf-dates": (pdf_dates, 2)}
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
