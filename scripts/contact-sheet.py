#!/usr/bin/env python3
"""Lays PNG pictures out on one sheet, in the order given: contact-sheet.py OUT.png COLUMNS IN.png...

Standard library only (zlib): reads 8-bit RGB/RGBA non-interlaced PNGs, as the game writes them."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB/RGBA, not interlaced")
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if bpp == 4 else b"".join(line[i:i + 3] + b"\xff" for i in range(0, stride, 3)))
        prev = line
    return w, h, rows


def write_png(path, w, h, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    out, cols, pictures = sys.argv[1], int(sys.argv[2]), [read_png(p) for p in sys.argv[3:]]
    cw, ch, gap = max(p[0] for p in pictures), max(p[1] for p in pictures), 4
    n_rows = (len(pictures) + cols - 1) // cols
    w, h = cols * cw + (cols + 1) * gap, n_rows * ch + (n_rows + 1) * gap
    sheet = [bytearray(b"\x30\x30\x38\xff" * w) for _ in range(h)]
    for k, (pw, ph, rows) in enumerate(pictures):
        x0, y0 = gap + (k % cols) * (cw + gap), gap + (k // cols) * (ch + gap)
        for y, r in enumerate(rows):
            sheet[y0 + y][x0 * 4:(x0 + pw) * 4] = r
    write_png(out, w, h, [bytes(r) for r in sheet])


if __name__ == "__main__":
    main()
