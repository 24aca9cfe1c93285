#!/usr/bin/env python3
"""Writes quorvel.ico: an envelope with a blue arrow, 16x16 and 32x32, 16 colours.

Run from anywhere: python3 src/app/make_icon.py (writes beside itself).
"""
import os
import struct

# The standard 16-colour palette.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
TRANSPARENT, BLACK, GREY, WHITE, BLUE, NAVY, YELLOW = None, 0, 8, 15, 12, 4, 11


def draw(size):
    """Pixels as palette indices (None is transparent), top row first."""
    s = size / 32.0
    px = [[TRANSPARENT] * size for _ in range(size)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                px[y][x] = colour

    # The envelope: white body, black border, a grey fold.
    rect(2, 10, 30, 28, BLACK)
    rect(3, 11, 29, 27, WHITE)
    for i in range(int(14 * s)):
        y = int(11 * s) + i * 10 // 14
        for x in (int(3 * s) + i, size - 1 - int(3 * s) - i):
            if 0 <= y < size and 0 <= x < size:
                px[y][x] = GREY
    # The arrow out of it: the message on its way.
    rect(20, 2, 24, 11, BLUE)
    for i in range(int(5 * s)):
        y = int(2 * s) + i
        for x in range(int(22 * s) - i - 1, int(22 * s) + i + 1):
            if 0 <= x < size:
                px[y][x] = NAVY if i == int(5 * s) - 1 else BLUE
    rect(5, 21, 11, 25, YELLOW)  # the attached file
    return px


def image(size):
    px = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    xor_row = (size * 4 + 31) // 32 * 4
    and_row = (size + 31) // 32 * 4
    xor, mask = b"", b""
    for row in reversed(px):  # bottom-up
        nibbles = [0 if c is None else c for c in row]
        data = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        xor += data.ljust(xor_row, b"\0")
        bits = 0
        out = bytearray()
        for i, c in enumerate(row):
            bits = (bits << 1) | (1 if c is None else 0)
            if i % 8 == 7:
                out.append(bits)
                bits = 0
        mask += bytes(out).ljust(and_row, b"\0")
    return header + palette + xor + mask


def main():
    images = [image(16), image(32)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((16, 32), images):
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "quorvel.ico")
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
