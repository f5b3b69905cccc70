#!/usr/bin/env python3
"""Writes the ten level sources tools/levels/level_NN.txt (format in tools/README.md).

Each level is cut out of solid ground: corridors with a floor, shafts to drop
through, red pits, climbs and ceilings, checkpoints on the route and goals
where it ends, by a Walker that digs the route as a player would run it.

The numbers below are cells and rings. How fast the player runs, falls and
rises, how long a jump lasts, where a level is drawn on the window and the
rules every level keeps are the game's: this script reads them from the
level_facts program built with the game and writes none of them down. With
the game's numbers the player runs one cell in 16 updates, falls one ring in
12 and rises one in 8 for at most 41 updates of a held jump: about 5.1 rings
and 6.4 cells from take-off to landing on level ground. A ground ceiling
stops the rise but not the jump, which hangs under it until the 41 updates
are over; a red ceiling kills, so the key must be let go before the rise
reaches it.

Each level brings one idea the earlier ones have not shown, alone first where
a miss costs little, then with the earlier ones (the list is in
tools/README.md), and each has a shape of its own on the ring.

Usage, from the repository root:
  tools/make_levels.py LEVEL_FACTS [OUT_DIR]   writes the sources (default tools/levels)
  tools/make_levels.py --check LEVEL_FACTS     fails unless the committed sources are what it makes
LEVEL_FACTS is the level_facts program built with the game (build/level_facts).
"""
import math
import os
import subprocess
import sys


class Facts:
    """The game's numbers, as level_facts prints them: one "name value" a line."""

    def __init__(self, program):
        out = subprocess.run([program], check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            name, value = line.split()
            setattr(self, name, float(value))
        per_update = 1.0 / self.updates_per_second
        self.run_per_update = self.run_cells_per_second * per_update     # cells
        self.fall_per_update = self.fall_rings_per_second * per_update   # rings
        self.rise_per_update = self.jump_rings_per_second * per_update   # rings
        # A held jump rises in every update but the last of its 0.35 s.
        self.rise_updates = round(self.jump_seconds * self.updates_per_second) - 1
        self.start_floor = int(self.start_ring) - 1

    def cell_px(self, num_r, num_p, r_idx):
        """On-screen width of a cell of ring r_idx, at the ring's inner edge."""
        inner, outer = self.level_inner_radius, self.level_outer_radius
        radius = self.window_px * (inner + r_idx * (outer - inner) / num_r)
        return 2.0 * math.pi * radius / num_p

    def jump_cells(self, rise=0):
        """How far a whole held jump carries the player along the ring before
        it comes down on a floor `rise` rings above the take-off."""
        top = self.rise_updates * self.rise_per_update
        assert rise < top, ('no jump climbs that high', rise)
        updates = self.rise_updates + (top - rise) / self.fall_per_update
        return updates * self.run_per_update


F = None  # the game's numbers, read by main()

SHAFT = 3          # shafts are this wide unless said otherwise
STEP_HEADROOM = 3  # cells before a step up that get the higher corridor's headroom


class Level:
    """A grid of num_r rings by num_p cells, all Ground until carved."""

    def __init__(self, num_r, num_p):
        self.num_r, self.num_p = num_r, num_p
        self.cells = [['#'] * num_p for _ in range(num_r)]
        self.alcoves = []  # (cell, first ring, rings): hollows in the roof, cut last

    def cut_alcoves(self):
        """Hollows each alcove where it stays closed: solid ground in its cells
        and in the ring above them, once every corridor is dug."""
        for p, r0, deep in self.alcoves:
            top = r0 + deep - 1
            if top + 1 < self.num_r - 1 and all(self.get(r, p) == '#' for r in range(r0, top + 2)):
                self.carve(r0, top, p, p)

    def put(self, r, p, ch):
        # Ring 0 carries the player and the outermost ring is the roof: both stay solid.
        assert 0 < r < self.num_r - 1 or ch != '.', (r, p)
        self.cells[r][p % self.num_p] = ch

    def get(self, r, p):
        return self.cells[r][p % self.num_p]

    def fill(self, r0, r1, p0, p1, ch):
        """Rings r0..r1 and cells p0..p1, both inclusive; p may run below 0 or past num_p."""
        for r in range(min(r0, r1), max(r0, r1) + 1):
            for p in range(min(p0, p1), max(p0, p1) + 1):
                self.put(r, p, ch)

    def carve(self, r0, r1, p0, p1):
        self.fill(r0, r1, p0, p1, '.')

    def wide_enough(self, r, cells):
        """`cells` neighbouring cells of ring r are at least as wide on screen as the marker."""
        return cells * F.cell_px(self.num_r, self.num_p, r) >= F.narrowest_px

    def text(self):
        return ''.join(''.join(self.cells[r]) + '\n' for r in range(self.num_r - 1, -1, -1))


class Walker:
    """Digs a route through a level: it stands at cell p on floor ring `floor`,
    heading `dir` (+1 right, -1 left), in a corridor `height` rings high."""

    def __init__(self, level, p, floor, dir, height=5, roof=None):
        self.L, self.p, self.floor, self.dir, self.height = level, p, floor, dir, height
        # The roof's alcoves, (every, wide, deep): a hollow `deep` rings high
        # and `wide` cells wide above the corridor every `every` cells of the
        # route. Each level has its own, so no stretch of one looks like
        # another's; they lie above the reach of a jump's rise in corridors
        # six rings high, and tunnels and red ceilings get none.
        self.roof, self.walked = roof, 0

    def cells(self, n, off=0):
        a, b = self.p + self.dir * off, self.p + self.dir * (off + n - 1)
        return min(a, b), max(a, b)

    def red_floor(self, off, width, ring=None):
        """A red pit `width` cells wide from offset `off`: the player jumps it."""
        ring = self.floor if ring is None else ring
        assert self.L.wide_enough(ring, width), ('pit too narrow on screen', ring, width)
        a, b = self.cells(width, off)
        self.L.fill(ring, ring, a, b, 'x')

    def run(self, n, pits=(), ceilings=(), checkpoints=(), bumps=(), height=None):
        """n cells of corridor. `pits`: (offset, width) red floor cells to jump;
        `ceilings`: (offset, width, above) red cells from `above` rings over the
        floor to the corridor's top; `checkpoints`: offsets of two-cell
        checkpoint rows in the floor; `bumps`: (offset, width, rise) ground
        humps on the floor."""
        h = height or self.height
        a, b = self.cells(n)
        self.L.carve(self.floor + 1, self.floor + h, a, b)
        if self.roof and h >= 4 and not ceilings:
            every, wide, deep = self.roof
            for i in range(n):
                if (self.walked + i) % every < wide:
                    self.L.alcoves.append((self.p + self.dir * i, self.floor + h + 1, deep))
        self.walked += n
        spans = sorted((off, off + width) for off, width in pits)
        for (_, end), (start, _) in zip(spans, spans[1:]):
            assert self.L.wide_enough(self.floor, start - end), ('floor between pits too narrow', start - end)
        for off, width in pits:
            self.red_floor(off, width)
        for off, width, above in ceilings:
            c0, c1 = self.cells(width, off)
            self.L.fill(self.floor + above, self.floor + h, c0, c1, 'x')
        for off in checkpoints:
            c0, c1 = self.cells(2, off)
            self.L.fill(self.floor, self.floor, c0, c1, 'c')
        for off, width, rise in bumps:
            c0, c1 = self.cells(width, off)
            self.L.fill(self.floor + 1, self.floor + rise, c0, c1, '#')
        self.p += self.dir * n

    def up(self, rise):
        """A step `rise` rings up: the next cell's floor is higher."""
        a, b = self.cells(STEP_HEADROOM, -STEP_HEADROOM)
        self.L.carve(self.floor + 1, self.floor + rise + self.height, a, b)
        self.floor += rise

    def gap(self, width, rise, ceiling=None):
        """A red pit `width` cells wide whose far side is `rise` rings higher
        (a climb: a short jump slides down the wall into the red) or lower
        (a landing below the take-off). With `ceiling`, red cells hang that
        many rings over the higher floor, from a cell before the pit to two
        past it: the jump has to be let go in time."""
        top = max(self.floor, self.floor + rise)
        a, b = self.cells(width)
        self.L.carve(self.floor + 1, top + self.height, a, b)
        self.red_floor(0, width)
        if ceiling is not None:
            c0, c1 = self.cells(width + 3, -1)
            self.L.fill(top + ceiling, top + self.height, c0, c1, 'x')
        self.p += self.dir * width
        self.floor += rise

    def shaft(self, depth, turn=False, width=SHAFT, red=(), ledges=()):
        """A shaft `width` cells wide down `depth` rings; with `turn` the route
        goes back the way it came, under itself. `red`: (offset, width) red
        cells in the shaft's bottom, to be steered past in the fall;
        `ledges`: (offset, width, rings above the bottom) red ledges in it."""
        top = self.floor
        a, b = self.cells(width)
        bottom = top - depth
        self.L.carve(bottom + 1, top + self.height, a, b)
        for off, w in red:
            self.red_floor(off, w, ring=bottom)
        for off, w, above in ledges:
            assert self.L.wide_enough(bottom + above, w), ('ledge too narrow on screen', bottom + above, w)
            c0, c1 = self.cells(w, off)
            self.L.fill(bottom + above, bottom + above, c0, c1, 'x')
        self.floor = bottom
        if turn:
            self.dir = -self.dir
        self.p = (b if self.dir > 0 else a) + self.dir

    def goal(self):
        """A goal wall across the corridor in the next cell."""
        self.L.fill(self.floor + 1, self.floor + self.height, self.p, self.p, 'g')


def check_red_openings(L):
    """In the inner rings, an opening between two red cells, along a ring or
    across rings, is at least the narrowest opening the rules allow."""
    inner, least = int(F.inner_rings), int(F.narrowest_red_opening)
    red = lambda r, p: L.get(r, p) == 'x'
    for r in range(inner):
        for p in range(L.num_p):
            if not red(r, p):
                continue
            for step, limit in (((0, 1), L.num_p), ((1, 0), inner - 1 - r)):
                gap = 0
                while gap < limit and not red(r + step[0] * (gap + 1), p + step[1] * (gap + 1)):
                    gap += 1
                assert gap == 0 or gap >= limit or gap >= least, ('red too close', r, p)


def level_01():
    # Down a staircase to the right: five landings, no jump needed.
    L = Level(28, 201)
    w = Walker(L, -3, F.start_floor, +1, height=4)
    w.run(17)
    for _ in range(4):
        w.shaft(4)
        w.run(12)
    w.goal()
    return L


def level_02():
    # Jumping: down out of a low start, up two steps, over two hills, a
    # drop and a last step. No red; the corridors stay under the caption.
    L = Level(30, 206)
    w = Walker(L, -3, F.start_floor, +1, height=3, roof=(11, 3, 1))
    w.run(10)
    w.shaft(4)
    w.height = 5
    w.run(8)
    w.up(1)
    w.run(6)
    w.up(2)
    w.run(30, bumps=((8, 3, 1), (18, 3, 2)))
    w.shaft(6, width=4)
    w.run(12, bumps=((5, 3, 2),))
    w.up(1)
    w.run(8)
    w.goal()
    return L


def level_03():
    # Red: leftward and down, one pit alone, then pits in twos and threes,
    # the last ones four cells wide.
    L = Level(30, 206)
    w = Walker(L, 3, F.start_floor, -1, height=3, roof=(7, 2, 2))
    w.run(12)
    w.shaft(5)
    w.height = 5
    w.run(44, pits=((10, 3), (26, 3), (36, 4)), checkpoints=(20,))
    w.shaft(4)
    w.run(40, pits=((10, 3), (18, 4), (29, 3)), checkpoints=(4,))
    w.goal()
    return L


def level_04():
    # Checkpoints, and the pit five cells wide that takes a whole held jump;
    # a pit onto a landing two rings lower.
    L = Level(32, 212)
    w = Walker(L, -3, F.start_floor, +1, height=6, roof=(9, 3, 1))
    w.run(42, pits=((12, 4), (28, 4)), checkpoints=(6, 21, 36))
    w.shaft(9, turn=True)
    w.run(40, pits=((11, 3), (24, 4)), checkpoints=(17, 33))
    w.gap(4, -2)
    w.run(30, pits=((12, 4),), checkpoints=(4, 20))
    w.goal()
    return L


def level_05():
    # Red ceilings over pits: the jump must be let go before it reaches them.
    # Down from a low start (the caption's second line is long), one capped
    # pit alone, a corridor whose roof shortens every jump, then capped pits
    # among wide ones.
    L = Level(32, 212)
    w = Walker(L, -3, F.start_floor, +1, height=3, roof=(8, 1, 2))
    w.run(7)
    w.shaft(7, width=4)
    w.height = 6
    w.run(40, pits=((6, 3), (20, 3), (32, 4)), ceilings=((18, 7, 6),), checkpoints=(13, 27))
    w.shaft(4)
    w.height = 4
    w.run(40, pits=((12, 4), (26, 4)), checkpoints=(6, 19, 33))
    w.up(2)
    w.run(5)
    w.up(2)
    w.height = 6
    w.run(44, pits=((8, 3), (20, 4), (32, 3)), ceilings=((6, 7, 6), (30, 7, 6)),
          checkpoints=(2, 15, 27, 40))
    w.goal()
    return L


def level_06():
    # Climbs over red: a ledge beyond a pit, and a jump too short slides down
    # its wall into the red. Leftward, one low climb alone, then higher ones
    # and climbs among pits.
    L = Level(34, 217)
    w = Walker(L, 3, F.start_floor, -1, height=4, roof=(10, 4, 1))
    w.run(8)
    w.shaft(6)
    w.height = 5
    w.run(10, checkpoints=(3,))
    w.gap(3, 2)
    w.run(14, checkpoints=(5,))
    w.gap(3, 2)
    w.run(18, pits=((9, 4),), checkpoints=(3,))
    w.shaft(7)
    w.run(12, pits=((6, 3),), checkpoints=(1,))
    w.gap(4, 1)
    w.run(10, checkpoints=(5,))
    w.gap(3, 2)
    w.run(20, pits=((6, 4),), checkpoints=(1, 15))
    w.shaft(4)
    w.run(14, pits=((7, 4),), checkpoints=(1,))
    w.gap(3, 2)
    w.run(8, checkpoints=(3,))
    w.gap(3, 2)
    w.run(16, pits=((8, 3),), checkpoints=(3,))
    w.goal()
    return L


def level_07():
    # Low tunnels: a roof two rings up stops the rise, and a held jump hangs
    # under it before it falls, just far enough over a pit three cells wide.
    # One tunnel with two pits alone, then tunnels between climbs and wide pits.
    L = Level(34, 217)
    w = Walker(L, -3, F.start_floor, +1, height=3, roof=(6, 2, 1))
    w.run(8)
    w.run(32, height=2, pits=((10, 3), (23, 3)), checkpoints=(4, 17))
    w.shaft(5)
    w.height = 5
    w.run(10, checkpoints=(4,))
    w.gap(3, 2)
    w.run(10, checkpoints=(4,))
    w.run(36, height=2, pits=((6, 3), (18, 3), (30, 3)), checkpoints=(1, 13, 25))
    w.shaft(4)
    w.run(34, pits=((8, 4), (24, 4)), checkpoints=(3, 18, 30))
    w.gap(3, 2)
    w.run(30, height=2, pits=((7, 3), (20, 3)), checkpoints=(1, 15))
    w.shaft(5, width=4)
    w.run(12, pits=((6, 3),), checkpoints=(1,))
    w.gap(3, 2)
    w.run(22, height=3, pits=((8, 3),), checkpoints=(2, 16))
    w.run(14, pits=((5, 4),))
    w.goal()
    return L


def level_08():
    # Shafts to steer down: red at a shaft's bottom or on a ledge in it, to be
    # passed while falling. Up to the outer rings first, one steered drop
    # alone, then drops among climbs, capped pits and tunnels.
    L = Level(36, 223)
    w = Walker(L, -3, F.start_floor, +1, height=5, roof=(12, 5, 2))
    w.run(6)
    w.up(2)
    w.run(5)
    w.up(2)
    w.run(10, checkpoints=(3,))
    w.shaft(9, width=7, red=((0, 4),))
    w.run(12, checkpoints=(4,))
    w.gap(3, 2)
    w.run(14, checkpoints=(6,))
    w.shaft(7, width=6, ledges=((0, 3, 1),))
    w.height = 6
    w.run(20, pits=((8, 3),), ceilings=((6, 7, 6),), checkpoints=(1,))
    w.run(28, height=2, pits=((8, 3), (20, 3)), checkpoints=(2, 15))
    w.height = 5
    w.run(2)
    w.gap(3, 2)
    w.run(12, checkpoints=(4,))
    w.shaft(2, width=7, red=((3, 4),))
    w.run(30, pits=((8, 4), (20, 4)), checkpoints=(4, 15))
    w.gap(3, 2)
    w.run(12, checkpoints=(4,))
    w.shaft(4, width=7, red=((0, 4),))
    w.run(22, pits=((10, 4),), checkpoints=(3,))
    w.goal()
    return L


def level_09():
    # The curve of the rings: deep inside, a cell is half as wide on screen
    # as at the start, so the pits there have more cells for the same look
    # and take a longer jump than they seem to. Pillars: a checkpoint on a
    # floor four cells wide between two red pits, to land on and jump from;
    # and a corridor three rings high whose roof cuts the jump over them short.
    L = Level(38, 228)
    w = Walker(L, 3, F.start_floor, -1, height=4, roof=(5, 1, 1))
    w.run(6)
    w.shaft(12, width=4)
    w.height = 6
    w.run(30, pits=((9, 4), (20, 4)), checkpoints=(4, 16))
    w.shaft(3)
    w.run(42, pits=((8, 4), (21, 4), (34, 4)), checkpoints=(3, 15, 28))
    w.up(3)
    w.run(34, height=3, pits=((13, 4), (26, 4)), checkpoints=(7, 19))
    w.height = 5
    w.gap(4, 1)
    w.run(14, checkpoints=(4,))
    w.shaft(4, width=8, red=((0, 4),))
    w.run(30, pits=((8, 4), (20, 4)), checkpoints=(4, 15), height=6)
    w.up(2)
    w.run(26, height=4, pits=((6, 4), (17, 4)), checkpoints=(1, 12))
    w.shaft(2, width=7, red=((0, 4),))
    w.run(18, pits=((9, 4),), checkpoints=(4, 15))
    w.goal()
    return L


def level_10():
    # Everything at once, in a spiral inward over more than a lap: climbs,
    # capped pits, tunnels, steered drops, pillars and the narrow inner rings.
    # New here: the widest pits, five cells and then six, where a whole held
    # jump has about half a cell to spare (a checkpoint stands between them).
    L = Level(40, 233)
    w = Walker(L, -3, F.start_floor, +1, height=6, roof=(13, 2, 3))
    w.run(12, checkpoints=(5,))
    w.gap(3, 1)
    w.run(16, pits=((9, 4),), checkpoints=(4,))
    w.gap(3, -2)
    w.height = 6
    w.run(18, pits=((10, 3),), ceilings=((8, 7, 6),), checkpoints=(6,))
    w.run(30, height=2, pits=((8, 3), (19, 3)), checkpoints=(2, 14))
    w.height = 6
    w.run(3)
    w.gap(4, 1)
    w.run(12, checkpoints=(4,))
    w.shaft(4, width=7, red=((0, 4),))
    w.run(32, pits=((8, 5), (20, 6)), checkpoints=(4, 15))
    w.gap(3, 2)
    w.run(12, checkpoints=(4,))
    w.run(26, height=3, pits=((6, 4), (18, 4)), checkpoints=(1, 13))
    w.shaft(6, width=6, ledges=((0, 3, 3),))
    w.run(14, checkpoints=(3,))
    w.gap(4, 1)
    w.run(12, checkpoints=(4,))
    w.height = 6
    w.run(24, pits=((6, 3), (18, 3)), ceilings=((4, 7, 6), (16, 7, 6)), checkpoints=(1, 13))
    w.shaft(5, width=8, red=((4, 4),))
    w.run(30, pits=((8, 4), (20, 4)), checkpoints=(4, 15))
    w.gap(4, 1)
    w.run(14, checkpoints=(5,))
    w.run(20, height=3, pits=((6, 4),), checkpoints=(1, 14))
    w.goal()
    return L


LEVELS = [level_01, level_02, level_03, level_04, level_05, level_06, level_07, level_08,
          level_09, level_10]


def level_texts():
    """Every level's source text, in play order."""
    texts = []
    for make in LEVELS:
        level = make()
        level.cut_alcoves()
        check_red_openings(level)
        texts.append(level.text())
    return texts


def main():
    global F
    args = sys.argv[1:]
    check = '--check' in args
    args = [a for a in args if a != '--check']
    if not args:
        sys.exit(__doc__)
    F = Facts(args[0])
    out_dir = args[1] if len(args) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'levels')
    stale = []
    for number, text in enumerate(level_texts(), start=1):
        path = os.path.join(out_dir, 'level_%02d.txt' % number)
        if not check:
            with open(path, 'w', newline='\n') as out:
                out.write(text)
            continue
        with open(path, newline='') as committed:
            if committed.read() != text:
                stale.append(path)
    if stale:
        sys.exit('not what tools/make_levels.py makes: ' + ', '.join(stale))


if __name__ == '__main__':
    main()
