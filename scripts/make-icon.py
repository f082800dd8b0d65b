#!/usr/bin/env python3
"""Writes resources/pixmere.ico: one 16x16, 256-colour image.

A framed picture (sky, sun, hill) with a resize arrow across it. Run once;
the icon is kept in git.
"""
import struct
import sys

SIZE = 16
palette = [
    (0, 0, 0),        # 0 outline
    (255, 255, 255),  # 1 frame
    (120, 180, 240),  # 2 sky
    (250, 210, 60),   # 3 sun
    (70, 150, 70),    # 4 hill
    (200, 40, 40),    # 5 arrow
]
palette += [(0, 0, 0)] * (256 - len(palette))


def pixel(x, y):  # y = 0 is the top row
    if x in (0, 15) or y in (0, 15):
        return 0
    if x in (1, 14) or y in (1, 14):
        return 1
    if x == y or x == y + 1:
        return 5
    if (x, y) in ((10, 12), (11, 12), (12, 12), (12, 11), (12, 10)):
        return 5
    if (x - 10) ** 2 + (y - 4) ** 2 <= 4:
        return 3
    if y >= 10 - (x // 4):
        return 4
    return 2


rows = []
for y in reversed(range(SIZE)):  # DIB rows bottom-up
    rows.append(bytes(pixel(x, y) for x in range(SIZE)))
xor = b"".join(rows)
and_mask = b"\x00\x00\x00\x00" * SIZE  # fully opaque, rows padded to 32 bits
header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0, len(xor) + len(and_mask), 0, 0, 256, 0)
pal = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in palette)
image = header + pal + xor + and_mask
ico = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 22) + image
with open(sys.argv[1] if len(sys.argv) > 1 else "resources/pixmere.ico", "wb") as f:
    f.write(ico)
