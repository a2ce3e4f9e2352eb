#!/usr/bin/env python3
"""Draws the app icons of the page (a road with its lane marks and a car seen from above) as
PNG files of the given sizes: make_icons.py OUT_DIR 192 512."""
import struct
import sys
import zlib


def icon(size):
    def inside(x, y, box):
        x0, y0, x1, y1 = box
        return x0 <= x < x1 and y0 <= y < y1

    s = size / 100.0
    rows = []
    for py in range(size):
        row = bytearray([0])  # no filter
        for px in range(size):
            x, y = (px + 0.5) / s, (py + 0.5) / s
            colour = (16, 24, 32)  # the night around the road
            if inside(x, y, (18, 0, 82, 100)):
                colour = (58, 62, 70)  # asphalt
                if inside(x, y, (20, 0, 22, 100)) or inside(x, y, (78, 0, 80, 100)):
                    colour = (235, 235, 235)  # edges
                if (inside(x, y, (39, 0, 41, 100)) or inside(x, y, (59, 0, 61, 100))) and int(y) % 16 < 9:
                    colour = (240, 200, 60)  # lane marks
                if inside(x, y, (42, 52, 58, 84)):
                    colour = (220, 48, 48)  # the car
                    if inside(x, y, (44, 58, 56, 66)) or inside(x, y, (44, 74, 56, 80)):
                        colour = (40, 60, 90)  # its windows
            row += bytes(colour) + b"\xff"
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", raw) + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1]
    for size in sys.argv[2:]:
        with open(f"{out}/icon-{size}.png", "wb") as f:
            f.write(icon(int(size)))
