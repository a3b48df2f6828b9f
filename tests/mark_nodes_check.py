#!/usr/bin/env python3
"""The worksheet's solution marks the nodes (K) and antinodes (B) of the standing wave where they
are: a table of standing waves on the rope's 41 points, fixed end (a node at the end) and loose
end (an antinode there), with the nodes between two points and on them, each checked against the
places the wave's own formula gives."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import mark_nodes  # noqa: E402

POINTS = 41
SPACING = 19
FIRST_X = 22
END_X = FIRST_X + SPACING * (POINTS - 1)


def rope_x(point):
    return FIRST_X + SPACING * point


def standing_wave(end, wavelength, amplitude):
    """y3 of a standing wave with a node (fixed) or an antinode (loose) at the end point."""
    k = 2 * math.pi / wavelength
    shape = math.sin if end == "fest" else math.cos
    y3 = [amplitude * shape(k * (POINTS - 1 - i)) for i in range(POINTS)]
    if end == "fest":
        y3[-1] = 0.0
    return y3


def expected(end, wavelength):
    """The x of the nodes and antinodes on the rope, from the end back to point 0."""
    half = wavelength / 2
    first_node = 0 if end == "fest" else wavelength / 4
    nodes, antinodes = [], []
    distance = first_node
    while distance <= POINTS - 1:
        nodes.append(END_X - SPACING * distance)
        distance += half
    distance = first_node - wavelength / 4 if end == "lose" else wavelength / 4
    while distance <= POINTS - 1:
        if distance >= 0:
            antinodes.append(END_X - SPACING * distance)
        distance += half
    return sorted(nodes), sorted(antinodes)


CASES = [
    # end, wavelength in points, amplitude (a frame near the crest and one near the turn)
    ("fest", 2 * math.pi / 0.3, 29.0),
    ("fest", 2 * math.pi / 0.3, -63.0),
    ("lose", 2 * math.pi / 0.3, 63.0),
    ("lose", 2 * math.pi / 0.3, -12.5),
    ("fest", 20.0, 40.0),  # nodes exactly on points 40, 30, 20, 10, 0
    ("lose", 16.0, 40.0),  # a node on point 36, an antinode on 32
]


def close(found, wanted, tolerance):
    return len(found) == len(wanted) and all(abs(a - b) <= tolerance for a, b in zip(found, wanted))


def main():
    failures = 0
    xs = [rope_x(i) for i in range(POINTS)]
    for end, wavelength, amplitude in CASES:
        nodes, antinodes = mark_nodes.nodes_and_antinodes(xs, standing_wave(end, wavelength, amplitude))
        wanted_nodes, wanted_antinodes = expected(end, wavelength)
        # Nodes come from straight lines between points: within a pixel. Antinodes lie halfway
        # between them. Point 0, where the wave is fed in, is no place to mark.
        on_rope = FIRST_X + SPACING / 2
        nodes = [x for x in nodes if x >= on_rope]
        wanted_nodes = [x for x in wanted_nodes if x >= on_rope]
        if not close(sorted(nodes), wanted_nodes, 1.0):
            print("%s, wavelength %.2f: nodes at %s, not %s" % (end, wavelength, nodes, wanted_nodes))
            failures += 1
        found = [x for x in antinodes if x >= on_rope]
        wanted = [x for x in wanted_antinodes if x >= on_rope]
        if not close(sorted(found), wanted, 1.5):
            print("%s, wavelength %.2f: antinodes at %s, not %s" % (end, wavelength, antinodes, wanted_antinodes))
            failures += 1
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
