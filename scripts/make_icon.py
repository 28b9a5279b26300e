#!/usr/bin/env python3
"""Draws velmora's program icon and writes it as one .ico file.

The picture: a pair of white braces around an amber tag on a blue rounded square, the
program's work in one glance (a GUID in braces, and the tag it gets). Every size is drawn
from the same shapes, anti-aliased from signed distances, with stems and edges moved onto
the pixel grid at the small sizes so that they stay crisp.

The .ico holds 256, 48, 32, 24 and 16 pixel images at 32 bits per pixel: the 256 pixel one
PNG-compressed, as the system expects for that size, the others as BGRA bitmaps with an
AND mask. Standard library only.

The icon it drew is kept in the tree, where velmora's resource script finds it; the build
does not run this. After a change to the picture, draw it again over the kept one and
commit both:

    python3 scripts/make_icon.py annotator/app/resources/velmora.ico [--png-dir DIR]
        (--png-dir also writes each size as a PNG, to look at)
"""

import argparse
import math
import os
import struct
import zlib

SIZES = (256, 48, 32, 24, 16)

BLUE_TOP = (0x3C, 0x7E, 0xD6)
BLUE_BOTTOM = (0x1D, 0x4A, 0x96)
BLUE_EDGE = (0x14, 0x35, 0x6E)
WHITE = (0xFF, 0xFF, 0xFF)
AMBER = (0xFF, 0xB3, 0x2E)
AMBER_EDGE = (0xC9, 0x7A, 0x0A)


# ---- geometry, in pixels -------------------------------------------------------------

def seg_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    qx, qy = ax + t * dx - px, ay + t * dy - py
    return math.sqrt(qx * qx + qy * qy)


def polygon_sdf(px, py, pts):
    """Signed distance to a closed polygon: negative inside."""
    d = float("inf")
    inside = False
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        d = min(d, seg_distance(px, py, ax, ay, bx, by))
        if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return -d if inside else d


def rounded_rect_sdf(px, py, x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def cubic(p0, p1, p2, p3, steps):
    out = []
    for i in range(steps + 1):
        t = i / steps
        a, b, c, d = (1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t * t, t ** 3
        out.append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0],
                    a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))
    return out


def left_brace(stem):
    """The "{" as a polyline in unit coordinates, its straight stems at x = stem."""
    top = cubic((stem + 0.10, 0.20), (stem + 0.01, 0.20), (stem, 0.23), (stem, 0.29), 10)
    tip = cubic((stem, 0.42), (stem, 0.47), (stem - 0.03, 0.50), (stem - 0.09, 0.50), 10)
    upper = top + tip
    lower = [(x, 1.0 - y) for (x, y) in reversed(upper)]
    return upper + lower[1:]


def snap(value, width):
    """Centre of a stroke of the given pixel width, moved so its edges fall on pixels."""
    if round(width) % 2 == 0:
        return float(round(value))
    return math.floor(value) + 0.5


# ---- drawing ---------------------------------------------------------------------------

def coverage(signed_distance):
    return max(0.0, min(1.0, 0.5 - signed_distance))


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def draw(size):
    """Straight-alpha RGBA rows, top row first."""
    s = float(size)
    small = size <= 48

    margin = max(0.0, round(0.03 * s)) if small else 0.03 * s
    radius = 0.19 * s
    edge = max(1.0, 0.012 * s)

    stroke = max(1.6, 0.075 * s)
    if small:
        stroke = float(max(2, round(stroke)))
    stem = snap(0.27 * s, stroke) / s if small else 0.27
    brace = [(x * s, y * s) for (x, y) in left_brace(stem)]
    brace_segments = list(zip(brace, brace[1:]))
    bx0 = min(p[0] for p in brace) - stroke
    bx1 = max(p[0] for p in brace) + stroke
    by0 = min(p[1] for p in brace) - stroke
    by1 = max(p[1] for p in brace) + stroke

    # The tag: a label with a pointed left end, its straight edges on the pixel grid.
    def grid(v):
        return round(v * s) if small else v * s
    tx0, tx1, ty0, ty1, tpoint = grid(0.43), grid(0.665), grid(0.37), grid(0.63), 0.345 * s
    tag = [(tpoint, s / 2), (tx0, ty0), (tx1, ty0), (tx1, ty1), (tx0, ty1)]
    tag_round = 0.02 * s
    tag_edge = max(1.0, 0.012 * s) if size >= 32 else 0.0
    hole = (0.455 * s, 0.5 * s, 0.034 * s) if size >= 32 else None

    rows = []
    for y in range(size):
        py = y + 0.5
        row = bytearray()
        for x in range(size):
            px = x + 0.5
            # Premultiplied colour and alpha, painted back to front.
            acc = [0.0, 0.0, 0.0, 0.0]

            def over(colour, a):
                if a <= 0.0:
                    return
                for i in range(3):
                    acc[i] = colour[i] * a + acc[i] * (1 - a)
                acc[3] = a + acc[3] * (1 - a)

            d_bg = rounded_rect_sdf(px, py, margin, margin, s - margin, s - margin, radius)
            a_bg = coverage(d_bg)
            if a_bg > 0.0:
                over(BLUE_EDGE, a_bg)
                over(lerp(BLUE_TOP, BLUE_BOTTOM, py / s), coverage(d_bg + edge))

                # The right brace is the left one mirrored.
                for mx in (px, s - px):
                    if bx0 <= mx <= bx1 and by0 <= py <= by1:
                        d = min(seg_distance(mx, py, ax, ay, cx, cy)
                                for (ax, ay), (cx, cy) in brace_segments)
                        over(WHITE, coverage(d - stroke / 2))

                d_tag = polygon_sdf(px, py, tag) - tag_round
                a_tag = coverage(d_tag)
                if a_tag > 0.0:
                    if hole:
                        a_tag *= 1.0 - coverage(math.hypot(px - hole[0], py - hole[1]) - hole[2])
                    # Too small for an outline: the plain fill reads better.
                    over(AMBER_EDGE if tag_edge else AMBER, a_tag)
                    if tag_edge:
                        inner = coverage(d_tag + tag_edge)
                        if hole:
                            inner *= 1.0 - coverage(
                                math.hypot(px - hole[0], py - hole[1]) - hole[2] - tag_edge)
                        over(AMBER, inner)
            alpha = acc[3]
            if alpha > 0.0:
                rgb = [int(round(min(255.0, acc[i] / alpha))) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            row += bytes(rgb + [int(round(alpha * 255))])
        rows.append(bytes(row))
    return rows


# ---- file formats -----------------------------------------------------------------------

def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(size, rows):
    """BITMAPINFOHEADER, BGRA rows bottom-up, then the AND mask (1 = transparent)."""
    xor = bytearray()
    for row in reversed(rows):
        for x in range(size):
            r, g, b, a = row[4 * x:4 * x + 4]
            xor += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x in range(size):
            if row[4 * x + 3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def ico(images):
    """images: (size, data) pairs, in directory order."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        side = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return directory + entries + blobs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--png-dir", help="also write every size as icon-<size>.png here")
    args = parser.parse_args()

    images = []
    for size in SIZES:
        rows = draw(size)
        images.append((size, png(size, rows) if size >= 256 else dib(size, rows)))
        if args.png_dir:
            os.makedirs(args.png_dir, exist_ok=True)
            with open(os.path.join(args.png_dir, f"icon-{size}.png"), "wb") as f:
                f.write(png(size, rows))

    # Written under another name first, so that an interrupted run leaves the kept icon
    # whole.
    folder = os.path.dirname(os.path.abspath(args.output))
    os.makedirs(folder, exist_ok=True)
    partial = args.output + ".part"
    with open(partial, "wb") as f:
        f.write(ico(images))
    os.replace(partial, args.output)


if __name__ == "__main__":
    main()
