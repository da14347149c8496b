#!/usr/bin/env python3
"""Draws the profile window's "present on the printer" icon and writes it as
an ICNS file: a sheet with a folded corner and a green tick, as PNG images of
16, 32 and 128 pixels inside the container. Standard library only.

usage: make-profile-icon.py OUTPUT.icns
"""
import struct
import sys
import zlib

SUPERSAMPLE = 4
# ICNS element types that hold PNG data, by pixel size.
ELEMENT_TYPES = {16: b"icp4", 32: b"icp5", 128: b"ic07"}

PAPER = (250, 250, 246)
EDGE = (96, 104, 116)
FOLD = (214, 218, 224)
TICK = (40, 160, 72)


def inside_sheet(x, y):
    # Unit square coordinates; the sheet spans 0.18..0.82 wide, 0.06..0.94 high
    # with its top-right corner folded.
    if not (0.18 <= x <= 0.82 and 0.06 <= y <= 0.94):
        return None
    fold = 0.22
    cx, cy = 0.82 - fold, 0.06 + fold
    if x > cx and y < cy:
        if (x - cx) > (y - 0.06):
            return None  # cut-off corner
        return FOLD
    border = 0.035
    if x < 0.18 + border or x > 0.82 - border or y > 0.94 - border or y < 0.06 + border:
        return EDGE
    if abs((x - cx) - (y - 0.06)) < border * 0.7 and x > cx and y < cy:
        return EDGE
    return PAPER


def on_tick(x, y):
    # Two strokes: down-right from (0.32, 0.56) to (0.46, 0.72), up-right to (0.72, 0.36).
    def near(ax, ay, bx, by, width):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= width * width
    return near(0.32, 0.56, 0.46, 0.72, 0.06) or near(0.46, 0.72, 0.72, 0.36, 0.06)


def sheet_with_tick(x, y):
    return TICK if on_tick(x, y) else inside_sheet(x, y)


def render(size, colour_at=sheet_with_tick):
    """A square RGBA PNG of that size; colour_at(x, y) in the unit square
    answers an RGB triple or None (transparent)."""
    n = size * SUPERSAMPLE
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter type: none
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    x = (px * SUPERSAMPLE + sx + 0.5) / n
                    y = (py * SUPERSAMPLE + sy + 0.5) / n
                    colour = colour_at(x, y)
                    if colour:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 255
            samples = SUPERSAMPLE * SUPERSAMPLE
            covered = acc[3] // 255
            if covered:
                row += bytes([acc[0] // covered, acc[1] // covered, acc[2] // covered,
                              acc[3] // samples])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return png(size, b"".join(rows))


def png(size, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icns(images):
    body = b"".join(kind + struct.pack(">I", len(data) + 8) + data for kind, data in images)
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    images = [(ELEMENT_TYPES[s], render(s)) for s in sorted(ELEMENT_TYPES)]
    with open(sys.argv[1], "wb") as out:
        out.write(icns(images))
    return 0


if __name__ == "__main__":
    sys.exit(main())
