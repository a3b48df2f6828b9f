#!/usr/bin/env python3
"""The worksheet's solution marks the nodes (K) and antinodes (B) of the standing wave where they
are: at a fixed end (a node at the end) and at a loose end (an antinode there), the recorder's
picture of the standing wave and its --envelope CSV go through tools/mark_nodes.py as
tools/make-pictures.sh sends them, and each letter read back from the strip under the picture
stands where the envelope's table of marks puts it and where the standing wave's own formula puts
a node or an antinode, within a pixel; nodes between two points and on one among them.

  mark_nodes_check.py RECORDER
"""
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import mark_nodes  # noqa: E402

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "mark_nodes.py")
END_POINT = 40
SPACING = 19
FIRST_X = 22
SCALE = 2
# The sine as the program feeds it: -35 sin(3 t), t growing by 0.1 a step, one point a step.
WAVELENGTH = 2 * math.pi / 0.3

CASES = [
    # end, first node and first antinode from the end point, in wavelengths
    ("fest", 0.0, 0.25),
    ("lose", 0.25, 0.0),
]


def places(first):
    """The x of the places on the rope, from the end back, beyond half a point from point 0."""
    found, distance = [], first * WAVELENGTH
    while END_POINT - distance > 0.5:
        found.append(FIRST_X + SPACING * (END_POINT - distance))
        distance += WAVELENGTH / 2
    return sorted(found)


def marked(path, picture_height):
    """The letters under the picture, each as (letter, x on the unscaled picture), left to right:
    a tick's middle column, and the letter told by its top row (B's is ink across, K's is not)."""
    width, _, rows = mark_nodes.read_png(path)
    tick_row = rows[(picture_height + (mark_nodes.TICK_TOP + mark_nodes.TICK_LENGTH // 2)) * SCALE]
    glyph_top = (picture_height + mark_nodes.TICK_TOP + mark_nodes.TICK_LENGTH + mark_nodes.TICK_GAP) * SCALE
    cell = mark_nodes.LETTER_CELL * SCALE
    ink = bytes(mark_nodes.INK)
    letters, x = [], 0
    while x < width:
        if tick_row[3 * x:3 * x + 3] != ink:
            x += 1
            continue
        start = x
        while x < width and tick_row[3 * x:3 * x + 3] == ink:
            x += 1
        centre = (start + x) / 2
        left = round(centre) - cell * 5 // 2
        second_cell = left + cell + cell // 2
        letter = "B" if rows[glyph_top + cell // 2][3 * second_cell:3 * second_cell + 3] == ink else "K"
        letters.append((letter, centre / SCALE))
    return letters


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    recorder = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for end, first_node, first_antinode in CASES:
            standing = [recorder, "--end", end, "--axes", "3", "--shape", "s", "--frames", "160:160"]
            picture, envelope, out = (os.path.join(folder, end + name) for name in (".png", ".csv", "-marked.png"))
            subprocess.run(standing + ["--crop", "picture", "--print", "--scale", str(SCALE), picture], check=True,
                           stdout=subprocess.DEVNULL)
            subprocess.run(standing + ["--envelope", envelope], check=True, stdout=subprocess.DEVNULL)
            subprocess.run([sys.executable, TOOL, envelope, picture, str(SCALE), out], check=True)
            _, picture_height, _ = mark_nodes.read_png(picture)
            letters = marked(out, picture_height // SCALE)
            table = mark_nodes.read_marks(envelope)
            for letter, from_table, formula in (("K", table[0], places(first_node)),
                                                ("B", table[1], places(first_antinode))):
                xs = [x for found, x in letters if found == letter]
                # A tick is a whole number of pixels wide: its middle lies within a pixel of the mark.
                if len(xs) != len(from_table) or any(abs(a - b) > 1 for a, b in zip(xs, sorted(from_table))):
                    print("%s: %s drawn at %s, the envelope has %s" % (end, letter, xs, sorted(from_table)))
                    failures += 1
                if len(xs) != len(formula) or any(abs(a - b) > 1 for a, b in zip(xs, formula)):
                    print("%s: %s drawn at %s, the standing wave has them at %s" % (end, letter, xs, formula))
                    failures += 1
            on_a_point = [x for x in table[0] if (x - FIRST_X) % SPACING == 0]
            if on_a_point != ([FIRST_X + SPACING * END_POINT] if end == "fest" else []):
                print("%s: nodes on a point at %s" % (end, on_a_point))
                failures += 1
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
