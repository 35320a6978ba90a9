#!/usr/bin/env python3
"""Writes the small PNG fixtures of the codec tests (every colour type, bit depth and
transparency layout the decoder must read). Run from this folder; output is committed."""
import struct
import zlib


def chunk(kind, data):
    c = struct.pack(">I", len(data)) + kind + data
    return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(name, w, h, depth, ctype, rows, plte=None, trns=None, interlace=0):
    raw = b"".join(b"\x00" + r for r in rows) if not interlace else interlaced(rows, w, h, depth, ctype)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, interlace))
    if plte:
        data += chunk(b"PLTE", bytes(sum(plte, ())))
    if trns is not None:
        data += chunk(b"tRNS", trns)
    data += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    open(name, "wb").write(data)


def interlaced(rows, w, h, depth, ctype):
    # Adam7 passes for 8-bit samples only.
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype] * depth // 8
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    out = b""
    for x0, y0, dx, dy in passes:
        for y in range(y0, h, dy):
            line = b"".join(rows[y][x * channels:(x + 1) * channels] for x in range(x0, w, dx))
            if line:
                out += b"\x00" + line
    return out


def bits(values, depth):
    out, acc, n = [], 0, 0
    for v in values:
        acc = (acc << depth) | v
        n += depth
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)


# Each image is 4x2.
png("gray1.png", 4, 2, 1, 0, [bits([0, 1, 0, 1], 1), bits([1, 1, 0, 0], 1)])
png("gray8_trns.png", 4, 2, 8, 0, [bytes([0, 100, 200, 255]), bytes([100, 100, 0, 0])], trns=struct.pack(">H", 100))
png("gray16.png", 4, 2, 16, 0, [struct.pack(">4H", 0, 0x8000, 0xFFFF, 0x1234), struct.pack(">4H", 0, 0, 0, 0)])
png("graya8.png", 4, 2, 8, 4, [bytes([10, 0, 20, 128, 30, 255, 40, 64]), bytes([0] * 8)])
png("rgb8_trns.png", 4, 2, 8, 2, [bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0]), bytes([0] * 12)],
    trns=struct.pack(">3H", 0, 255, 0))
png("rgb16.png", 4, 2, 16, 2, [struct.pack(">12H", 0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF, 0x8080, 0x8080, 0x8080),
                               struct.pack(">12H", *([0] * 12))])
png("rgba16.png", 4, 2, 16, 6, [struct.pack(">16H", 0xFFFF, 0, 0, 0x8000, 0, 0xFFFF, 0, 0xFFFF, 0, 0, 0, 0, 1, 2, 3, 4),
                                struct.pack(">16H", *([0] * 16))])
pal = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
png("pal4_bit.png", 4, 2, 4, 3, [bits([0, 1, 2, 3], 4), bits([3, 3, 3, 3], 4)], plte=pal, trns=bytes([255, 0]))
png("pal8_partial.png", 4, 2, 8, 3, [bytes([0, 1, 2, 3]), bytes([3, 3, 3, 3])], plte=pal, trns=bytes([255, 128, 0]))
png("rgba8_interlaced.png", 4, 2, 8, 6,
    [bytes([255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 8, 7, 6]), bytes([1, 2, 3, 4] * 4)], interlace=1)
