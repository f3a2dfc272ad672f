#!/usr/bin/python3
"""Golden 8 x 4 dither patterns, worked out apart from the program's code.

Each mode as its textbook describes it, in exact fractions: Floyd-Steinberg
(7, 3, 5, 1 sixteenths, serpentine: odd rows right to left with the weights
mirrored), Atkinson (an eighth to each of six neighbours, three quarters of
the error, left to right), and ordered dithering with the Bayer matrices
written out below (not built by recursion). A pixel darker than its
threshold is lit; pixels outside the picture take no error. For Bayer the
threshold of a cell of rank r in an n x n matrix is 128 + (2r + 1) * 128 / n^2
- 128, rounded down, kept within 1..255.

Run with no arguments to print the table rows the conversion test holds
('#' lit, '.' unlit); `--check` also lists which deliberate faults each
picture would show.
"""
import sys
from fractions import Fraction as F

W, H = 8, 4
LEVEL = 128

BAYER4 = [
    [0, 8, 2, 10],
    [12, 4, 14, 6],
    [3, 11, 1, 9],
    [15, 7, 13, 5],
]
BAYER8 = [
    [0, 32, 8, 40, 2, 34, 10, 42],
    [48, 16, 56, 24, 50, 18, 58, 26],
    [12, 44, 4, 36, 14, 46, 6, 38],
    [60, 28, 52, 20, 62, 30, 54, 22],
    [3, 35, 11, 43, 1, 33, 9, 41],
    [51, 19, 59, 27, 49, 17, 57, 25],
    [15, 47, 7, 39, 13, 45, 5, 37],
    [63, 31, 55, 23, 61, 29, 53, 21],
]

FS = [(1, 0, F(7, 16)), (-1, 1, F(3, 16)), (0, 1, F(5, 16)), (1, 1, F(1, 16))]
ATKINSON = [(1, 0, F(1, 8)), (2, 0, F(1, 8)), (-1, 1, F(1, 8)), (0, 1, F(1, 8)),
            (1, 1, F(1, 8)), (0, 2, F(1, 8))]


def diffuse(picture, shares, serpentine):
    value = [[F(v) for v in row] for row in picture]
    lit = [[0] * W for _ in range(H)]
    closest = None  # how near any pixel came to the threshold
    for y in range(H):
        backwards = serpentine and y % 2 == 1
        xs = range(W - 1, -1, -1) if backwards else range(W)
        for x in xs:
            v = value[y][x]
            gap = abs(v - LEVEL)
            closest = gap if closest is None else min(closest, gap)
            on = v < LEVEL
            lit[y][x] = 1 if on else 0
            error = v - (0 if on else 255)
            for dx, dy, weight in shares:
                tx = x - dx if backwards else x + dx
                ty = y + dy
                if 0 <= tx < W and ty < H:
                    value[ty][tx] += error * weight
    return lit, closest


def ordered(picture, matrix, centred=True):
    n = len(matrix)
    lit = [[0] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            rank = matrix[y % n][x % n]
            step = (2 * rank + 1) * 128 if centred else rank * 256
            cell = min(255, max(1, LEVEL + step // (n * n) - 128))
            lit[y][x] = 1 if picture[y][x] < cell else 0
    return lit, None


def transposed(matrix):
    return [list(row) for row in zip(*matrix)]


MODES = {
    "FloydSteinberg": lambda p: diffuse(p, FS, True),
    "Atkinson": lambda p: diffuse(p, ATKINSON, False),
    "Bayer4": lambda p: ordered(p, BAYER4),
    "Bayer8": lambda p: ordered(p, BAYER8),
}

# Faults the patterns must show, per mode.
FAULTS = {
    "FloydSteinberg": {
        "7 and 5 swapped": lambda p: diffuse(p, [(1, 0, F(5, 16)), (-1, 1, F(3, 16)), (0, 1, F(7, 16)), (1, 1, F(1, 16))], True),
        "3 and 1 swapped": lambda p: diffuse(p, [(1, 0, F(7, 16)), (-1, 1, F(1, 16)), (0, 1, F(5, 16)), (1, 1, F(3, 16))], True),
        "no serpentine": lambda p: diffuse(p, FS, False),
        "serpentine without mirrored weights": lambda p: mirrorless(p),
    },
    "Atkinson": {
        "no pixel two rows down": lambda p: diffuse(p, ATKINSON[:-1], False),
        "serpentine": lambda p: diffuse(p, ATKINSON, True),
        "whole error (sixths)": lambda p: diffuse(p, [(dx, dy, F(1, 6)) for dx, dy, _ in ATKINSON], False),
    },
    "Bayer4": {
        "transposed": lambda p: ordered(p, transposed(BAYER4)),
        "thresholds at the cells' edges": lambda p: ordered(p, BAYER4, centred=False),
        "the 8 x 8 matrix": lambda p: ordered(p, BAYER8),
    },
    "Bayer8": {
        "transposed": lambda p: ordered(p, transposed(BAYER8)),
        "thresholds at the cells' edges": lambda p: ordered(p, BAYER8, centred=False),
        "the 4 x 4 matrix": lambda p: ordered(p, BAYER4),
    },
}


def mirrorless(picture):
    """Serpentine order, but the weights always point right."""
    value = [[F(v) for v in row] for row in picture]
    lit = [[0] * W for _ in range(H)]
    for y in range(H):
        xs = range(W - 1, -1, -1) if y % 2 else range(W)
        for x in xs:
            v = value[y][x]
            on = v < LEVEL
            lit[y][x] = 1 if on else 0
            error = v - (0 if on else 255)
            for dx, dy, weight in FS:
                if 0 <= x + dx < W and y + dy < H:
                    value[y + dy][x + dx] += error * weight
    return lit, None


# The pictures: one grey everywhere, and a ramp across.
PICTURES = {
    "grey 96": [[96] * W for _ in range(H)],
    "grey 105": [[105] * W for _ in range(H)],
    "grey 160": [[160] * W for _ in range(H)],
    "ramp 16..226 across": [[16 + 30 * x for x in range(W)] for _ in range(H)],
}


def rows(lit):
    return ["".join("#" if b else "." for b in row) for row in lit]


if __name__ == "__main__":
    for mode, run in MODES.items():
        for name, picture in PICTURES.items():
            lit, closest = run(picture)
            note = f"  // nearest {float(closest):.3f} from the threshold" if closest is not None else ""
            print(f'{{Dither::{mode}, "{name}", {{' + ", ".join(f'"{r}"' for r in rows(lit)) + "}},"
                  + note)
            if "--check" in sys.argv:
                for fault, mutant in FAULTS[mode].items():
                    shown = rows(mutant(picture)[0]) != rows(lit)
                    print(f"    {fault}: {'shown' if shown else 'NOT shown'}")
