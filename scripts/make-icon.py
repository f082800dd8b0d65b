#!/usr/bin/env python3
"""Draws Pixmere's icon from code.

    scripts/make-icon.py [ICO]              resources/pixmere.ico by default
    scripts/make-icon.py --png SIZE FILE    one size as a PNG (Linux menus)

The picture: a framed landscape (sky, sun, hill) with a red resize arrow
across it. The icon holds it at 16, 20, 24, 32, 40, 48, 64 and 256 pixels,
each drawn for its size: the 16-pixel image is the hand-placed 256-colour
original, every other one is drawn from the same shapes in 32-bit colour with
alpha, 4x4 samples per pixel, and the 256-pixel image is PNG-compressed as
Windows Vista and later read it. The output depends on nothing but this
file, so the bytes are the same on every run.
"""
import struct
import sys
import zlib

SIZES = [16, 20, 24, 32, 40, 48, 64, 256]

OUTLINE = (40, 40, 48)
FRAME = (255, 255, 255)
SKY = (120, 180, 240)
SUN = (250, 210, 60)
HILL = (70, 150, 70)
ARROW = (200, 40, 40)

# --- the 16-pixel original, one palette index per pixel ---------------------
PALETTE16 = [(0, 0, 0), (255, 255, 255), SKY, SUN, HILL, ARROW]


def pixel16(x, y):  # y = 0 is the top row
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


def bmp16():
    palette = PALETTE16 + [(0, 0, 0)] * (256 - len(PALETTE16))
    xor = b"".join(bytes(pixel16(x, y) for x in range(16)) for y in reversed(range(16)))
    and_mask = b"\x00\x00\x00\x00" * 16  # opaque; rows padded to 32 bits
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 8, 0, len(xor) + len(and_mask), 0, 0, 256, 0)
    return header + b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in palette) + xor + and_mask


# --- the same shapes for any size, in units of the picture's side ------------
def colour_at(u, v):
    """Colour and opacity at (u, v) in [0, 1]^2, v = 0 at the top."""
    corner = 0.09
    # Rounded outer corners: outside them, nothing.
    cu = min(max(u, corner), 1 - corner)
    cv = min(max(v, corner), 1 - corner)
    if (u - cu) ** 2 + (v - cv) ** 2 > corner ** 2:
        return None
    edge = min(u, v, 1 - u, 1 - v)
    if edge < 0.055 or (u - cu) ** 2 + (v - cv) ** 2 > (corner - 0.055) ** 2 and (u != cu and v != cv):
        return OUTLINE
    if edge < 0.12:
        return FRAME
    # The arrow: a band along the diagonal ending in a head at the lower right.
    if abs(u - v) < 0.055 and 0.16 < u < 0.78:
        return ARROW
    if u <= 0.82 and v <= 0.82 and u + v >= 1.30:
        return ARROW
    if (u - 0.66) ** 2 + (v - 0.30) ** 2 <= 0.145 ** 2:
        return SUN
    if v >= 0.66 - 0.25 * u:
        return HILL
    return SKY


def rgba(size):
    """Rows top first, each pixel (r, g, b, a), 4x4 samples per pixel."""
    n = 4
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = a = 0
            for sy in range(n):
                for sx in range(n):
                    c = colour_at((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size)
                    if c is not None:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            if a:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / (n * n))))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def bmp32(size):
    rows = rgba(size)
    xor = b"".join(bytes(v for (r, g, b, a) in row for v in (b, g, r, a)) for row in reversed(rows))
    mask_row = (size + 31) // 32 * 4
    and_mask = b"\x00" * (mask_row * size)  # the alpha channel decides
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    return header + xor + and_mask


def png(size):
    rows = rgba(size)
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico():
    images = []
    for size in SIZES:
        if size == 16:
            images.append((size, 0, 8, bmp16()))
        elif size == 256:
            images.append((size, 0, 32, png(size)))
        else:
            images.append((size, 0, 32, bmp32(size)))
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    data = b""
    for size, colours, bits, image in images:
        # 0 stands for 256 in the one-byte width and height.
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(image), offset)
        offset += len(image)
        data += image
    return directory + data


def main(argv):
    if len(argv) == 4 and argv[1] == "--png":
        with open(argv[3], "wb") as f:
            f.write(png(int(argv[2])))
        return
    with open(argv[1] if len(argv) > 1 else "resources/pixmere.ico", "wb") as f:
        f.write(ico())


if __name__ == "__main__":
    main(sys.argv)
