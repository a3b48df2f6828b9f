#!/usr/bin/env python3
"""Marks the nodes (K) and antinodes (B) of a standing wave under the rope in a picture of it:

  mark_nodes.py ENVELOPE PICTURE SCALE OUT

ENVELOPE is the recorder's --envelope CSV (English format) of the standing wave the picture shows,
PICTURE the recorder's PNG of it with --crop picture and --scale SCALE; OUT receives the picture
with a white strip added under it that holds a "K" under each node and a "B" under each antinode.
Where they are is the envelope's own table of marks (mark,point,x,interpolated): the very places
the recorder's envelope diagram and the browser page mark, found over the last full period of
the sine (docs/recording.md says how). A failure is one line on stderr and exit status 1.
"""
import csv
import struct
import sys
import zlib

# The letters, five by seven cells; each cell is LETTER_CELL pixels of the unscaled picture.
LETTERS = {
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "B": ["XXXX.", "X...X", "X...X", "XXXX.", "X...X", "X...X", "XXXX."],
}
LETTER_CELL = 4
# The strip under the picture, in pixels of the unscaled picture, from its top: a gap, the tick
# that points up at the letter's place, a gap, the letter, a margin.
TICK_TOP = 2
TICK_LENGTH = 8
TICK_GAP = 2
STRIP_MARGIN = 4
INK = (0, 0, 0)
PAPER = (255, 255, 255)
MARKS_HEADER = ["mark", "point", "x", "interpolated"]


def fail(message):
    sys.exit("mark_nodes.py: " + message)


def read_marks(path):
    """The x of each node and of each antinode, on the picture's unscaled scale."""
    with open(path, newline="") as table:
        rows = [row for row in csv.reader(table)]
    try:
        start = rows.index(MARKS_HEADER)
    except ValueError:
        fail("%s is not the recorder's --envelope CSV: it has no table %s" % (path, ",".join(MARKS_HEADER)))
    nodes, antinodes = [], []
    for row in rows[start + 1:]:
        if not row:
            break
        {"K": nodes, "B": antinodes}[row[0]].append(float(row[2]))
    if not nodes:
        fail("%s marks no node" % path)
    return nodes, antinodes


def chunks(data):
    position = 8
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        yield kind, data[position + 8:position + 8 + length]
        position += 12 + length


def read_png(path):
    with open(path, "rb") as picture:
        data = picture.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("%s is not a PNG" % path)
    compressed, palette = b"", None
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            compressed += body
    if depth != 8 or colour not in (2, 3) or interlace:
        fail("%s is not an 8-bit RGB or palette PNG, as the recorder writes" % path)
    stride = 3 if colour == 2 else 1
    raw = zlib.decompress(compressed)
    rows, previous = [], bytearray(width * stride)
    for y in range(height):
        start = y * (width * stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + width * stride])
        for i in range(len(line)):
            left = line[i - stride] if i >= stride else 0
            up = previous[i]
            upper_left = previous[i - stride] if i >= stride else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                nearest = left if pa <= pb and pa <= pc else up if pb <= pc else upper_left
                line[i] = (line[i] + nearest) & 0xFF
        rows.append(line)
        previous = line
    if colour == 3:
        rows = [bytearray(b"".join(bytes(palette[index]) for index in line)) for line in rows]
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + bytes(line) for line in rows)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as picture:
        picture.write(data)


def fill(rows, x0, y0, x1, y1):
    for y in range(max(y0, 0), min(y1, len(rows))):
        for x in range(max(x0, 0), min(x1, len(rows[y]) // 3)):
            rows[y][3 * x:3 * x + 3] = bytes(INK)


def strip_height():
    return TICK_TOP + TICK_LENGTH + TICK_GAP + LETTER_CELL * len(LETTERS["K"]) + STRIP_MARGIN


def add_strip(rows, width, scale):
    rows.extend(bytearray(bytes(PAPER) * width) for _ in range(strip_height() * scale))


def mark(rows, picture_height, x, letter, scale):
    cell = LETTER_CELL * scale
    glyph = LETTERS[letter]
    tick_top = picture_height + TICK_TOP * scale
    top = tick_top + (TICK_LENGTH + TICK_GAP) * scale
    centre = round(x * scale)
    left = centre - cell * len(glyph[0]) // 2
    for r, line in enumerate(glyph):
        for c, on in enumerate(line):
            if on == "X":
                fill(rows, left + c * cell, top + r * cell, left + (c + 1) * cell, top + (r + 1) * cell)
    fill(rows, centre - scale // 2, tick_top, centre - scale // 2 + scale, tick_top + TICK_LENGTH * scale)


def main():
    if len(sys.argv) != 5 or not sys.argv[3].isdigit() or int(sys.argv[3]) < 1:
        sys.exit(__doc__)
    csv_path, picture, scale, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    try:
        nodes, antinodes = read_marks(csv_path)
        width, height, rows = read_png(picture)
        add_strip(rows, width, scale)
        for x in nodes:
            mark(rows, height, x, "K", scale)
        for x in antinodes:
            mark(rows, height, x, "B", scale)
        write_png(out, width, len(rows), rows)
    except OSError as error:
        fail("%s: %s" % (error.filename, error.strerror))
    except (KeyError, IndexError, ValueError, zlib.error, struct.error) as error:
        fail("cannot read %s or %s: %s" % (csv_path, picture, error))


if __name__ == "__main__":
    main()
