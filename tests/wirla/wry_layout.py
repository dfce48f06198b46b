#!/usr/bin/env python3
"""Wirla's document container, written down from its layout tables alone.

    wry_layout.py parse FILE     prints the container's fields, one per line
    wry_layout.py fixtures DIR   writes the version fixtures the tests read

Independent of the program's own reader and writer: the tests compare what
each side makes of the other's bytes. Only element streams without elements
and polylines (kind 4) are understood here.
"""
import struct
import sys


class Reader:
    def __init__(self, data):
        self.d = data
        self.p = 0

    def take(self, n):
        if n < 0 or self.p + n > len(self.d):
            raise ValueError("short file at %d" % self.p)
        b = self.d[self.p:self.p + n]
        self.p += n
        return b

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def u8(self):
        return self.take(1)[0]

    def f32(self):
        return struct.unpack("<f", self.take(4))[0]

    def f64(self):
        return struct.unpack("<d", self.take(8))[0]

    def short(self, n):
        raw = self.take(n + 1)
        return raw[1:1 + min(raw[0], n)].decode("cp1252")


def parse_elements(r, out, indent):
    n = r.i32()
    out.append("%selements %d" % (indent, n + 1))
    for _ in range(n + 1):
        kind = r.u8()
        if kind != 4:
            raise ValueError("kind %d not understood here" % kind)
        base = r.take(23)
        width = struct.unpack("<i", base[2:6])[0]
        cnt = r.i32()
        pts = [(r.f32(), r.f32()) for _ in range(cnt + 1)]
        color2, two = r.i32(), r.u8()
        start, end, size = r.u8(), r.u8(), r.i32()
        out.append("%spolyline width %d points %s" % (indent, width,
                   " ".join("%g,%g" % p for p in pts)))


def parse(data):
    r = Reader(data)
    out = []
    magic = r.short(10)
    version = int(magic[5:7])
    out.append("magic %s" % magic)
    nvars = r.i32()
    for _ in range(nvars):
        length = r.i32()
        text = r.short(length)
        out.append("var %s" % text)
    comp, tabs = r.u8(), r.u8()
    out.append("options %d %d" % (comp, tabs))
    current = r.i32()
    count = r.i32() + 1
    out.append("current %d pages %d" % (current, count))
    for _ in range(count):
        name = r.short(30)
        h, w = r.i32(), r.i32()
        fmt, portrait = r.u8(), r.u8()
        grid, sx, sy = r.i32(), r.i32(), r.i32()
        zoom = r.f32()
        out.append("page %s %dx%d format %d portrait %d grid %d scroll %d %d zoom %g"
                   % (name, w, h, fmt, portrait, grid, sx, sy, zoom))
        parse_elements(r, out, "  ")
        hl = [r.f32() for _ in range(r.i32() + 1)]
        vl = [r.f32() for _ in range(r.i32() + 1)]
        out.append("  lines h %s v %s" % (" ".join("%g" % v for v in hl), " ".join("%g" % v for v in vl)))
        zx, zy = r.f32(), r.f32()
        scale = r.f64()
        div = r.i32()
        desc = r.take(r.i32()).decode("cp1252")
        out.append("  zero %g %g scale %g unit %d description %s" % (zx, zy, scale, div, desc))
    if r.p != len(data):
        raise ValueError("%d bytes left over" % (len(data) - r.p))
    out.append("version %d" % version)
    return out


# ---- fixtures of older versions, built from the layout tables

def short(text, n):
    b = text.encode("cp1252")[:n]
    return bytes([len(b)]) + b + bytes(n - len(b))


def magic(version):
    return short("WIRLA%02d" % version, 10)


def uservars(pairs):
    out = struct.pack("<i", len(pairs))
    for name, value in pairs:
        b = (name + "|" + value).encode("cp1252")
        out += struct.pack("<i", len(b)) + bytes([len(b)]) + b
    return out


def polyline(version, points, width=3):
    base = bytes([0, 1]) + struct.pack("<ii", width, 0) + bytes([0, 0, 0, 0]) \
        + struct.pack("<i", 0xFFFFFF) + bytes([1, 0, 0, 0]) + bytes([0])
    out = bytes([4]) + base
    out += struct.pack("<i", len(points) - 1)
    for x, y in points:
        out += struct.pack("<ff", x, y)
    if version >= 50:
        out += struct.pack("<i", 255) + bytes([0])       # second colour, two-coloured
    if version >= 60:
        out += bytes([0, 0]) + struct.pack("<i", 1)      # line ends, their size
    return out


def elements(items):
    return struct.pack("<i", len(items) - 1) + b"".join(items)


def page(version, name, fmt, elems, lines=((), ()), zero=(0, 0), scale=1.0, zoom=0.5, desc="", counts=None):
    """counts: the three "count - 1" fields (elements, horizontal and vertical
    lines) written in place of the lists, for pages that store none."""
    out = short(name, 30) + struct.pack("<ii", 210, 297) + bytes([fmt, 0])
    out += struct.pack("<iiif", 10, 12, 34, zoom)
    if counts:
        out += struct.pack("<iii", *counts)
    else:
        out += elements(elems)
        out += struct.pack("<i", len(lines[0]) - 1) + b"".join(struct.pack("<f", v) for v in lines[0])
        out += struct.pack("<i", len(lines[1]) - 1) + b"".join(struct.pack("<f", v) for v in lines[1])
    if version >= 60:
        out += struct.pack("<ff", *zero)
    if version >= 70:
        d = desc.encode("cp1252")
        out += struct.pack("<di", scale, 1) + struct.pack("<i", len(d)) + d
    return out


def fixtures(folder):
    pts = [(10, 20), (110, 20), (110, 70)]
    files = {}
    # Version 40: no user variables, no options; paper format 2 reads as 5.
    files["v40.wry"] = magic(40) + struct.pack("<ii", 0, 0) + page(40, "Alt", 2, [polyline(40, pts)])
    # Version 55: the two option bytes follow the pages.
    files["v55.wry"] = magic(55) + struct.pack("<ii", 1, 1) \
        + page(55, "Eins", 0, []) + page(55, "Zwei", 2, [polyline(55, pts)], lines=((50.0,), (60.0, 70.0))) + bytes([1, 0])
    # Version 60: user variables, zero point, options still behind the pages.
    files["v60.wry"] = magic(60) + uservars([("Firma", "Kelmora"), ("kaputt", "")][:1]) \
        + struct.pack("<ii", 0, 0) + page(60, "Sechzig", 3, [polyline(60, pts)], zero=(5.5, 6.5)) + bytes([0, 1])
    # Version 70 with a scale below the allowed range (reads as 1.0).
    files["v70_scale.wry7"] = magic(70) + uservars([("A", "1")]) + bytes([0, 1]) \
        + struct.pack("<ii", 0, 0) + page(70, "Maßstab", 5, [polyline(70, pts)], scale=0.05, desc="klein")
    # Stored current page and zoom out of range.
    files["v70_clamp.wry7"] = magic(70) + uservars([]) + bytes([0, 1]) \
        + struct.pack("<ii", 7, 1) + page(70, "A", 5, [], zoom=float("nan")) + page(70, "B", 5, [], zoom=-1.0)
    files["v80.wry7"] = magic(80) + b"\0" * 40
    files["foreign.wry7"] = b"PK\x03\x04 this is a zip archive"
    files["digits.wry7"] = short("WIRLAxx", 10) + b"\0" * 20
    # Counts below -1 store no elements and no magnetic lines, as -1 does.
    files["negative_counts.wry7"] = magic(70) + uservars([]) + bytes([0, 1]) + struct.pack("<ii", 0, 1) \
        + page(70, "Leer", 5, [], counts=(-5, -3, -2)) + page(70, "Voll", 5, [polyline(70, pts)])
    files["negative_pages.wry7"] = magic(70) + uservars([]) + bytes([0, 1]) + struct.pack("<ii", 0, -5)
    # Form sheets: headerless (version 40) and with the head of version 70.
    files["headerless.sbk"] = elements([polyline(40, pts)])
    files["v70.sbk"] = struct.pack("<i", -70) + uservars([("Blatt", "7")]) + elements([polyline(70, pts)])
    for name, data in files.items():
        with open(folder + "/" + name, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    if sys.argv[1] == "parse":
        try:
            with open(sys.argv[2], "rb") as f:
                print("\n".join(parse(f.read())))
        except (ValueError, IndexError, struct.error) as e:
            print("error: %s" % e, file=sys.stderr)
            sys.exit(1)
    else:
        fixtures(sys.argv[2])
