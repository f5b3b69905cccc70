#!/usr/bin/env python3
"""Draws every level as the screen shows it at rest, side by side in one PNG:
the level between the radii the game places it at, turned so that the start
(cell 0) is straight above the centre, ground blue, red red, checkpoints
green, open cells and the goal (which the game does not draw) grey. For
looking at the levels as a player first sees them, and telling them apart.

Usage, from the repository root:
  tools/draw_levels.py LEVEL_FACTS OUT.png [SIZE]   (SIZE: pixels a level, default 300)
LEVEL_FACTS is the level_facts program built with the game (build/level_facts);
the sources are tools/levels/level_NN.txt.
"""
import math
import os
import struct
import subprocess
import sys
import zlib

COLOURS = {'.': (80, 80, 80), 'g': (80, 80, 80), '#': (60, 160, 208), 'x': (255, 64, 64), 'c': (57, 230, 57)}
OUTSIDE = (40, 40, 40)
PER_ROW = 5


def facts(program):
    out = subprocess.run([program], check=True, capture_output=True, text=True).stdout
    return {name: float(value) for name, value in (line.split() for line in out.splitlines())}


def draw(rows, size, inner, outer):
    """One level, `size` pixels square: the rows of its source, outermost first."""
    num_r, num_p = len(rows), len(rows[0])
    pixels = []
    for y in range(size):
        line = []
        for x in range(size):
            dx, dy = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
            r = (math.hypot(dx, dy) - inner) / (outer - inner) * num_r
            if r < 0 or r >= num_r:
                line.append(OUTSIDE)
                continue
            # Higher cells lie to the right of the start, which is straight up.
            p = math.floor(math.atan2(dx, -dy) / (2 * math.pi) * num_p) % num_p
            line.append(COLOURS[rows[num_r - 1 - int(r)][p]])
        pixels.append(line)
    return pixels


def png(width, height, rows):
    raw = b''.join(b'\0' + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    f = facts(sys.argv[1])
    size = int(sys.argv[3]) if len(sys.argv) > 3 else 300
    levels_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'levels')
    names = sorted(n for n in os.listdir(levels_dir) if n.startswith('level_') and n.endswith('.txt'))
    cols = min(PER_ROW, len(names))
    sheet = [[OUTSIDE] * (cols * size) for _ in range(((len(names) + cols - 1) // cols) * size)]
    for k, name in enumerate(names):
        with open(os.path.join(levels_dir, name)) as source:
            rows = source.read().split()
        level = draw(rows, size, f['level_inner_radius'], f['level_outer_radius'])
        top, left = (k // cols) * size, (k % cols) * size
        for y, line in enumerate(level):
            sheet[top + y][left:left + size] = line
    with open(sys.argv[2], 'wb') as out:
        out.write(png(len(sheet[0]), len(sheet), sheet))


if __name__ == '__main__':
    main()
