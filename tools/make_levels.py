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

    def mark(self, off, width, r0, r1, ch):
        """Rings r0..r1 of the `width` cells from offset `off` along the way."""
        c0, c1 = self.cells(width, off)
        self.L.fill(r0, r1, c0, c1, ch)

    def red_floor(self, off, width, ring=None):
        """A red pit `width` cells wide from offset `off`: the player jumps it."""
        ring = self.floor if ring is None else ring
        assert self.L.wide_enough(ring, width), ('pit too narrow on screen', ring, width)
        self.mark(off, width, ring, ring, 'x')

    def run(self, n, pits=(), ceilings=(), checkpoints=(), bumps=(), height=None):
        """n cells of corridor. `pits`: (offset, width) red floor cells to jump;
        `ceilings`: (offset, width, above) red cells from `above` rings over the
        floor to the corridor's top; `checkpoints`: offsets of checkpoint rows
        in the floor, as wide as the rules allow; `bumps`: (offset, width, rise) ground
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
            self.mark(off, width, self.floor + above, self.floor + h, 'x')
        for off in checkpoints:
            self.mark(off, int(F.widest_checkpoint_row), self.floor, self.floor, 'c')
        for off, width, rise in bumps:
            self.mark(off, width, self.floor + 1, self.floor + rise, '#')
        self.p += self.dir * n

    def up(self, rise):
        """A step `rise` rings up: the next cell's floor is higher."""
        a, b = self.cells(STEP_HEADROOM, -STEP_HEADROOM)
        self.L.carve(self.floor + 1, self.floor + rise + self.height, a, b)
        self.floor += rise

    def steps(self, *runs_and_rises):
        """(cells, rise) pairs: a run of that many cells, then a step up."""
        for cells, rise in runs_and_rises:
            self.run(cells)
            self.up(rise)

    def climbs(self, count, landing=4):
        """`count` climbs over red in a row, two rings each, with a landing
        `landing` cells long after each: a steep stair of ledges."""
        for _ in range(count):
            self.gap(3, 2)
            self.run(landing)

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
            self.mark(-1, width + 3, top + ceiling, top + self.height, 'x')
        self.p += self.dir * width
        self.floor += rise

    def shaft(self, depth, turn=False, width=SHAFT, red=(), ledges=(), headroom=None):
        """A shaft `width` cells wide down `depth` rings; with `turn` the route
        goes back the way it came, under itself. `red`: (offset, width) red
        cells in the shaft's bottom, to be steered past in the fall;
        `ledges`: (offset, width, rings above the bottom) red ledges in it.
        With `headroom`, the shaft's mouth is that many rings high, lower
        than the corridor: a hop at its lip cannot carry the player over
        the ledges."""
        top = self.floor
        a, b = self.cells(width)
        bottom = top - depth
        self.L.carve(bottom + 1, top + (headroom or self.height), a, b)
        for off, w in red:
            self.red_floor(off, w, ring=bottom)
        for off, w, above in ledges:
            assert self.L.wide_enough(bottom + above, w), ('ledge too narrow on screen', bottom + above, w)
            self.mark(off, w, bottom + above, bottom + above, 'x')
        self.floor = bottom
        if turn:
            self.dir = -self.dir
        self.p = (b if self.dir > 0 else a) + self.dir

    def steered_drop(self, depth=12, width=10):
        """A shaft that asks for steering: a red ledge on the far side four
        rings down, so the run key must let go soon after the lip, and one
        on the near side six rings further, so it must go down again in
        time to pass it. Its mouth is two rings high: no hop carries the
        player over them."""
        far, near = 3, width // 2
        self.shaft(depth, width=width, headroom=2,
                   ledges=((far, width - far, depth - 4), (0, near, depth - 10)))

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
    # Jumping, to the right and up to the outer rings: steps up, then hills
    # and steps along the rim. No red; the corridors stay under the caption.
    L = Level(30, 206)
    w = Walker(L, -3, F.start_floor, +1, height=4, roof=(11, 3, 1))
    w.steps((9, 1), (6, 2), (6, 2))
    w.run(24, bumps=((6, 3, 1), (15, 3, 2)))
    w.height = 3
    w.run(10)
    w.up(1)
    w.run(14, bumps=((5, 3, 1),))
    w.goal()
    return L


def level_03():
    # Red, to the left: a pit of three alone, one deep drop, then pits of
    # three and four along one ring. No checkpoint yet: every miss starts
    # over, and the level is short enough for that.
    L = Level(30, 206)
    w = Walker(L, 3, F.start_floor, -1, height=4, roof=(7, 2, 2))
    w.run(20, pits=((11, 3),))
    w.shaft(8)
    w.height = 5
    w.run(56, pits=((9, 3), (19, 3), (30, 4), (41, 4)))
    w.goal()
    return L


def level_04():
    # Checkpoints before the pits, on a hairpin: to the right, down a shaft
    # and back to the left under the start, with a pit onto a landing two
    # rings lower at the end.
    L = Level(32, 212)
    w = Walker(L, -3, F.start_floor, +1, height=6, roof=(9, 3, 1))
    w.run(36, pits=((10, 4), (24, 4)), checkpoints=(4, 18, 31))
    w.shaft(9, turn=True)
    w.run(56, pits=((8, 4), (22, 4), (38, 4)), checkpoints=(3, 16, 32, 48))
    w.gap(4, -2)
    w.run(16, checkpoints=(4,))
    w.goal()
    return L


def level_05():
    # Red ceilings, and letting go: to the left, one ring down, then down one
    # deep shaft at the end. First hops over bumps under a low ground roof,
    # where a jump held too long only bumps it; then the same hops under
    # red; then red over pits, where the jump must be long enough and let go
    # in time. The route stays low enough that no jump reaches the caption.
    L = Level(32, 212)
    w = Walker(L, 3, F.start_floor, -1, height=3, roof=(8, 1, 2))
    w.run(5)
    w.shaft(1)
    w.run(34, bumps=((8, 3, 1), (17, 3, 1), (26, 3, 1)))
    w.height = 5
    w.run(36, bumps=((8, 3, 1), (22, 3, 1)), ceilings=((6, 7, 4), (20, 7, 5)), checkpoints=(1, 15))
    w.height = 6
    w.run(36, pits=((9, 2), (24, 2)), ceilings=((7, 6, 6), (22, 6, 6)), checkpoints=(2, 17, 32))
    w.shaft(9, width=4)
    w.run(20, pits=((8, 4),), checkpoints=(2,))
    w.goal()
    return L


def level_06():
    # Climbs over red: a ledge beyond a pit, and a jump too short slides down
    # its wall into the red. To the right, down one deep shaft and straight
    # back up a steep stair of ledges to the outer rings: one climb alone,
    # then runs of climbs between checkpoints, capped pits at the top.
    L = Level(34, 217)
    w = Walker(L, -3, F.start_floor, +1, height=4, roof=(10, 4, 1))
    w.run(8)
    w.shaft(10)
    w.height = 5
    w.run(10, checkpoints=(3,))
    w.gap(3, 2)
    w.run(6, checkpoints=(1,))
    w.climbs(4)
    w.run(3, checkpoints=(0,))
    w.climbs(3)
    w.height = 6
    w.run(34, pits=((6, 3), (20, 2)), ceilings=((4, 7, 6), (18, 6, 6)), checkpoints=(1, 14, 30))
    w.goal()
    return L


def level_07():
    # Low tunnels: a roof two rings up stops the rise, and a held jump hangs
    # under it before it falls, just far enough over a pit of three. Three
    # tiers that turn back on each other: to the left with tunnels and capped
    # pits, down and back to the right through a long tunnel, down and to
    # the left again through a tunnel three rings high in the inner rings.
    L = Level(34, 217)
    w = Walker(L, 3, F.start_floor, -1, height=3, roof=(6, 2, 1))
    w.run(8)
    w.run(30, height=2, pits=((9, 3), (21, 3)), checkpoints=(3,))
    w.height = 6
    w.run(34, pits=((8, 2), (24, 3)), ceilings=((6, 6, 6),), checkpoints=(2, 16, 30))
    w.shaft(8, turn=True)
    w.height = 2
    w.run(52, pits=((7, 3), (17, 3), (28, 3), (39, 3)), checkpoints=(1, 47))
    w.height = 6
    w.run(20, pits=((9, 3),), ceilings=((7, 7, 6),), checkpoints=(15,))
    w.shaft(7, turn=True)
    w.height = 3
    w.run(44, pits=((7, 4), (19, 4), (31, 4)), checkpoints=(1,))
    w.goal()
    return L


def level_08():
    # Shafts to steer down: a red ledge on the far side of a deep shaft and
    # one on the near side further down, so the run key must let go and go
    # down again in the fall. To the left, down and up like the teeth of a
    # comb: one steered drop alone, then drops among steep climbs, capped
    # pits and tunnels.
    L = Level(36, 223)
    w = Walker(L, 3, F.start_floor, -1, height=5, roof=(12, 5, 2))
    w.steps((6, 2), (5, 2), (5, 2))
    w.run(10, checkpoints=(3,))
    w.steered_drop()
    w.run(10, checkpoints=(4,))
    w.climbs(5)
    w.run(4, checkpoints=(0,))
    w.steered_drop()
    w.height = 6
    w.run(24, pits=((6, 3), (16, 3)), ceilings=((4, 7, 6), (14, 7, 6)), checkpoints=(1,))
    w.climbs(4)
    w.run(4, checkpoints=(0,))
    w.steered_drop()
    w.run(34, height=3, pits=((8, 4), (21, 4)), checkpoints=(1,))
    w.goal()
    return L


def level_09():
    # The curve of the rings: deep inside a cell is half as wide on screen,
    # so the same pit looks smaller the deeper it lies. To the left along
    # the middle rings with pits of four cells and capped pits, down one
    # deep shaft to the inner rings, and back the other way for most of a
    # lap along them, where the same pits of four, and wider ones under a
    # low roof, look narrow.
    L = Level(38, 228)
    w = Walker(L, 3, F.start_floor, -1, height=6, roof=(5, 1, 1))
    w.run(20, pits=((12, 4),), checkpoints=(5,))
    w.run(38, pits=((6, 3), (20, 3), (30, 4)), ceilings=((3, 9, 6), (17, 9, 6)), checkpoints=(14,))
    w.run(14, pits=((6, 3),), ceilings=((3, 9, 6),), checkpoints=(11,))
    w.shaft(14, width=4, turn=True)
    w.run(62, pits=((12, 4), (24, 4), (36, 5), (48, 5)), checkpoints=(1, 58))
    w.run(36, height=4, pits=((14, 5),), checkpoints=(30,))
    w.run(52, pits=((8, 5), (20, 4), (31, 5), (43, 4)), checkpoints=(50,))
    w.run(8)
    w.goal()
    return L


def level_10():
    # Everything at once, in a spiral inward over more than a lap: climbs,
    # capped pits, tunnels, steered drops and the narrow inner rings, in runs
    # of jumps between checkpoints that grow longer; the widest pits under
    # the lowest roofs.
    L = Level(40, 233)
    w = Walker(L, -3, F.start_floor, +1, height=6, roof=(13, 2, 3))
    w.run(10, checkpoints=(5,))
    w.gap(3, 2)
    w.run(14, pits=((6, 3),), ceilings=((4, 8, 6),))
    w.gap(3, -2)
    w.run(12, pits=((5, 4),))
    w.run(26, height=2, pits=((5, 3), (15, 3)))
    w.run(16, pits=((5, 5),), checkpoints=(13,))
    w.shaft(2)
    w.run(54, pits=((10, 3), (22, 5), (34, 3), (46, 3)), ceilings=((8, 8, 6), (32, 8, 6), (44, 8, 6)),
          checkpoints=(28, 52))
    w.steered_drop(width=11)
    w.run(30, pits=((10, 5),), checkpoints=(2, 26))
    w.gap(4, 1)
    w.run(6)
    w.gap(4, 1)
    w.run(26, height=3, pits=((8, 4),), bumps=((16, 4, 1),), checkpoints=(22,))
    w.run(40, height=4, pits=((12, 5), (28, 5)), checkpoints=(38,))
    w.shaft(3, width=9, red=((0, 5),))
    w.run(44, pits=((8, 5), (20, 5), (32, 5)), checkpoints=(1, 40))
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
