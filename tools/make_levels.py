#!/usr/bin/env python3
"""Writes the ten level sources tools/levels/level_NN.txt (format in tools/README.md).

Each level is cut out of solid ground: corridors with a floor, shafts to drop
through, red pits and ceilings, checkpoints where a drop lands and goals where
the route ends. The numbers below are cells and rings; the player runs 7.5
cells a second, falls 10 rings a second and a held jump rises about 5 rings.

Usage, from the repository root: tools/make_levels.py [OUT_DIR]  (default tools/levels)
"""
import os
import sys


class Level:
    """A grid of num_r rings by num_p cells, all Ground until carved."""

    def __init__(self, num_r, num_p):
        self.num_r, self.num_p = num_r, num_p
        self.cells = [['#'] * num_p for _ in range(num_r)]

    def put(self, r, p, ch):
        # Ring 0 carries the player and the outermost ring is the roof: both stay solid.
        assert 0 < r < self.num_r - 1 or ch != '.', (r, p)
        self.cells[r][p % self.num_p] = ch

    def fill(self, r0, r1, p0, p1, ch):
        """Rings r0..r1 and cells p0..p1, both inclusive; p may run below 0 or past num_p."""
        for r in range(min(r0, r1), max(r0, r1) + 1):
            for p in range(min(p0, p1), max(p0, p1) + 1):
                self.put(r, p, ch)

    def carve(self, r0, r1, p0, p1):
        self.fill(r0, r1, p0, p1, '.')

    def corridor(self, floor, p0, p1, height):
        """Open rings floor+1 .. floor+height over cells p0..p1; ring `floor` stays."""
        self.carve(floor + 1, floor + height, p0, p1)

    def pit(self, floor, p0, width, depth=1):
        """Red floor cells the player must jump over."""
        self.fill(floor - depth + 1, floor, p0, p0 + width - 1, 'x')

    def text(self):
        return ''.join(''.join(self.cells[r]) + '\n' for r in range(self.num_r - 1, -1, -1))


START_FLOOR = 19  # the player enters at ring 20, cell 0, standing on ring 19
PIT = 3           # red pits are this wide: one plain jump clears them
SHAFT = 3         # shafts are this wide


class Walker:
    """Digs a route through a level: it stands at cell p on floor ring `floor`,
    heading `dir` (+1 right, -1 left), in a corridor `height` rings high."""

    def __init__(self, level, p, floor, dir, height=5):
        self.L, self.p, self.floor, self.dir, self.height = level, p, floor, dir, height

    def cells(self, n):
        a, b = self.p, self.p + self.dir * (n - 1)
        return min(a, b), max(a, b)

    def run(self, n, pits=(), ceilings=(), height=None):
        """n cells of corridor; a red pit PIT wide starts at each offset in `pits`,
        a red ceiling block (offset, width, rings above the floor) at each of `ceilings`."""
        h = height or self.height
        a, b = self.cells(n)
        self.L.corridor(self.floor, a, b, h)
        for off in pits:
            q = self.p + self.dir * off
            self.L.pit(self.floor, min(q, q + self.dir * (PIT - 1)), PIT)
        for off, width, above in ceilings:
            q = self.p + self.dir * off
            self.L.fill(self.floor + above, self.floor + h, q, q + self.dir * (width - 1), 'x')
        self.p += self.dir * n

    def up(self, rise):
        """A step `rise` rings up: the next cell's floor is higher."""
        q = self.p - self.dir * 3
        self.L.carve(self.floor + 1, self.floor + rise + self.height, min(q, self.p), max(q, self.p))
        self.floor += rise

    def drop(self, depth, turn=False, checkpoint=True):
        """A shaft SHAFT wide down `depth` rings. With a checkpoint, a one-cell
        checkpoint block stands in front of the shaft, and the corridor below
        leaves through a door one ring high with a checkpoint cell on either
        side of the door's edge. A player who stops on the block stores it; one
        who hops over it has used its jump, cannot jump again before it lands,
        and so lands on the checkpoint cells at the door: a fall through the
        door takes under a cell. With `turn` the route goes back the way it
        came, under itself."""
        top = self.floor
        if checkpoint:
            self.L.put(top + 1, self.p - self.dir, 'c')
        a, b = self.cells(SHAFT)
        bottom = top - depth
        self.L.carve(bottom + 1, top + self.height, a, b)
        self.floor = bottom
        if turn:
            self.dir = -self.dir
        self.p = (b if self.dir > 0 else a) + self.dir
        edge = self.p - self.dir
        if checkpoint:
            self.L.fill(bottom + 2, bottom + self.height, self.p, self.p, '#')
            self.L.put(bottom + 1, self.p, '.')
            self.L.put(bottom, edge, 'c')
            self.L.put(bottom, self.p, 'c')
            self.p += self.dir

    def goal(self):
        """A goal wall across the corridor in the next cell."""
        self.L.fill(self.floor + 1, self.floor + self.height, self.p, self.p, 'g')


def level_01():
    # Down a staircase to the right: five landings, no jump needed.
    L = Level(28, 201)
    w = Walker(L, -3, START_FLOOR, +1, height=4)
    w.run(17)
    for _ in range(4):
        w.drop(4, checkpoint=False)
        w.run(12)
    w.goal()
    return L


def level_02():
    # Up two steps to the outer rings, over three hills, then down a deep shaft.
    L = Level(30, 206)
    w = Walker(L, -3, START_FLOOR, +1)
    w.run(11)
    w.up(2)
    w.run(8)
    w.up(2)
    hill = w.p
    w.run(56)
    L.fill(24, 25, hill + 10, hill + 11, '#')
    L.fill(24, 26, hill + 26, hill + 27, '#')
    L.fill(24, 25, hill + 40, hill + 42, '#')
    w.drop(20, checkpoint=False)
    w.run(4)
    w.goal()
    return L


def level_03():
    # Two wide red pits early on, then back and forth down a switchback.
    L = Level(30, 206)
    w = Walker(L, -3, START_FLOOR, +1, height=6)
    w.run(40, pits=(12, 25))
    w.height = 4
    w.drop(6, turn=True, checkpoint=False)
    w.run(30)
    w.drop(6, turn=True, checkpoint=False)
    w.run(34)
    w.goal()
    return L


def level_04():
    # Right along the top, down onto a checkpoint, back left under the start.
    L = Level(32, 212)
    w = Walker(L, -3, START_FLOOR, +1)
    w.run(44, pits=(14, 30))
    w.drop(7, turn=True)
    w.run(50, pits=(10, 30))
    w.drop(3)
    w.run(30, pits=(12,))
    w.goal()
    return L


def level_05():
    # Climb to the outermost rings, cross them, and drop deep.
    L = Level(32, 212)
    w = Walker(L, -3, START_FLOOR, +1)
    for run in (11, 6, 6):
        w.run(run)
        w.up(2)
    w.run(36, pits=(10, 26), ceilings=((18, 3, 4),))
    w.drop(2)
    w.run(36, pits=(8, 24))
    w.drop(18)
    w.run(34, pits=(10, 22))
    w.goal()
    return L


def level_06():
    # Out along the top, down at the far end, back along the bottom.
    L = Level(34, 217)
    w = Walker(L, -3, START_FLOOR, +1)
    w.run(46, pits=(12, 30), ceilings=((22, 3, 4),))
    w.drop(2)
    w.run(46, pits=(10, 28))
    w.drop(9, turn=True)
    w.run(46, pits=(8, 26))
    w.drop(3)
    w.run(40, pits=(10, 24))
    w.goal()
    return L


def level_07():
    # A whole lap to the right, a few rings lower at every checkpoint.
    L = Level(34, 217)
    w = Walker(L, -3, START_FLOOR, +1)
    w.run(40, pits=(12, 28))
    for _ in range(5):
        w.drop(3)
        w.run(40, pits=(10, 26), ceilings=((18, 2, 4),))
    w.goal()
    return L


def level_08():
    # Up to the outer rings, then back and forth down a long switchback.
    L = Level(36, 223)
    w = Walker(L, -3, START_FLOOR, +1)
    for run in (8, 4, 4, 4):
        w.run(run)
        w.up(2)
    w.run(63, pits=(4, 16), ceilings=((10, 3, 4),))
    for _ in range(4):
        w.drop(6, turn=True)
        w.run(50, pits=(10, 30))  # a red ceiling here would lie just under the corridor above
    w.goal()
    return L


def level_09():
    # Right, then all the way back under the start and on, lower and lower.
    L = Level(38, 228)
    w = Walker(L, -3, START_FLOOR, +1)
    w.run(40, pits=(12, 28))
    w.drop(2)
    w.run(40, pits=(10, 26))
    w.drop(7, turn=True)
    for _ in range(4):
        w.run(45, pits=(10, 28), ceilings=((19, 3, 4),))
        w.drop(2)
    w.run(45, pits=(10, 28))
    w.goal()
    return L


def level_10():
    # Up to the outer rings, then a spiral inward for more than a lap.
    L = Level(40, 233)
    w = Walker(L, -3, START_FLOOR, +1)
    for run in (11, 4, 4, 4):
        w.run(run)
        w.up(3)
    for depth in (5, 4, 5, 4, 3, 3, 3):
        w.run(44, pits=(10, 28), ceilings=((20, 3, 4),))
        w.drop(depth)
    w.run(30, pits=(10,))
    w.goal()
    return L


LEVELS = [level_01, level_02, level_03, level_04, level_05, level_06, level_07, level_08,
          level_09, level_10]


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), 'levels')
    for number, make in enumerate(LEVELS, start=1):
        with open(os.path.join(out_dir, 'level_%02d.txt' % number), 'w', newline='\n') as out:
            out.write(make().text())


if __name__ == '__main__':
    main()
