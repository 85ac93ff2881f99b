#!/usr/bin/env python3
"""Draws every picture of the program as an uncompressed BMP file beside this script.

Standard library only, so it runs on a bare machine: python3 res/make_pictures.py
The pictures are committed; run this again only after changing a drawing below.

Button and animation pictures mark their see-through pixels with the key colour
(magenta), found by the program at the top-left pixel. Their edges are smoothed against
the colour that will lie behind them, so no magenta fringe shows.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

KEY = (255, 0, 255)

NAVY = (29, 53, 87)
NAVY_LIGHT = (39, 76, 119)
AMBER = (233, 162, 59)
AMBER_DARK = (196, 124, 30)
CREAM = (253, 243, 224)
BODY_TOP = (244, 247, 250)
BODY_BOTTOM = (221, 229, 238)
SLATE = (95, 110, 128)
BLUE = (59, 125, 216)
BLUE_DARK = (42, 95, 168)
BLUE_EDGE = (31, 75, 134)
PANEL = (249, 251, 253)
PANEL_EDGE = (184, 196, 210)
WHITE = (255, 255, 255)
WELL = (228, 234, 241)

# Lamp centres inside the lamp panel: the console's lamps (dialog units 22,194 / 22,209 /
# 22,223) less the panel's origin (10,185), at 1.5 and 1.625 pixels per unit, plus half a lamp.
LAMP_CENTRES = [((22 - 10) * 1.5 + 6, (y - 185) * 1.625 + 6) for y in (194, 209, 223)]


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


class Canvas:
    """RGB floats plus a coverage channel that tells drawn pixels from see-through ones."""

    def __init__(self, width, height, colour):
        self.width = width
        self.height = height
        self.rgb = [[list(colour) for _ in range(width)] for _ in range(height)]
        self.cover = [[0.0] * width for _ in range(height)]

    def blend(self, x, y, colour, amount):
        if amount <= 0.0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        amount = min(amount, 1.0)
        pixel = self.rgb[y][x]
        for i in range(3):
            pixel[i] += (colour[i] - pixel[i]) * amount
        self.cover[y][x] += (1.0 - self.cover[y][x]) * amount

    def fill(self, inside, box, colour, samples=4):
        """Fills the region where inside(x, y) holds, smoothing its edge by supersampling.
        colour may be a function of (x, y) for gradients."""
        x0, y0, x1, y1 = (int(math.floor(box[0])), int(math.floor(box[1])),
                          int(math.ceil(box[2])), int(math.ceil(box[3])))
        step = 1.0 / samples
        for y in range(max(y0, 0), min(y1, self.height)):
            for x in range(max(x0, 0), min(x1, self.width)):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                if hits:
                    shade = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                    self.blend(x, y, shade, hits / (samples * samples))

    def strokes(self, segments, width, colour):
        """Draws line segments of the given width with round ends, smoothed analytically."""
        if not segments:
            return
        half = width / 2.0
        xs = [p for s in segments for p in (s[0], s[2])]
        ys = [p for s in segments for p in (s[1], s[3])]
        for y in range(max(int(min(ys) - half - 1), 0), min(int(max(ys) + half + 2), self.height)):
            for x in range(max(int(min(xs) - half - 1), 0), min(int(max(xs) + half + 2), self.width)):
                px, py = x + 0.5, y + 0.5
                nearest = min(segment_distance(px, py, s) for s in segments)
                self.blend(x, y, colour, half + 0.5 - nearest)

    def rows(self, key_out=False):
        """Rounded 8-bit rows; with key_out, pixels nothing was drawn on become the key."""
        result = []
        for y in range(self.height):
            row = []
            for x in range(self.width):
                if key_out and self.cover[y][x] < 0.04:
                    row.append(KEY)
                else:
                    row.append(tuple(max(0, min(255, int(round(c)))) for c in self.rgb[y][x]))
            result.append(row)
        return result


def segment_distance(px, py, segment):
    ax, ay, bx, by = segment
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def vertical(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, max(0.0, min(1.0, (y - y0) / max(y1 - y0, 1e-6))))


# --- A small stroke font: cap height 7 units, baseline at y = 7, descenders to 9. ---------

def arc(cx, cy, rx, ry, a0, a1, steps=14):
    points = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        points.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return points


def poly(*points):
    return [points]


GLYPHS = {
    'A': (5.0, poly((0, 7), (2.5, 0), (5, 7)) + poly((0.9, 4.6), (4.1, 4.6))),
    'B': (4.6, poly((0, 7), (0, 0), (2.6, 0)) + [arc(2.6, 1.75, 1.75, 1.75, -90, 90)]
          + poly((2.6, 3.5), (0, 3.5), (2.9, 3.5)) + [arc(2.9, 5.25, 1.75, 1.75, -90, 90)]
          + poly((2.9, 7), (0, 7))),
    'D': (5.0, poly((1.5, 7), (0, 7), (0, 0), (1.5, 0)) + [arc(1.5, 3.5, 3.5, 3.5, -90, 90)]),
    'E': (4.2, poly((4.2, 0), (0, 0), (0, 7), (4.2, 7)) + poly((0, 3.5), (3.4, 3.5))),
    'I': (0.0, poly((0, 0), (0, 7))),
    'O': (5.6, [arc(2.8, 3.5, 2.8, 3.5, 0, 360, 28)]),
    'U': (5.0, poly((0, 0), (0, 4.5)) + [arc(2.5, 4.5, 2.5, 2.5, 180, 0)] + poly((5, 4.5), (5, 0))),
    'V': (5.0, poly((0, 0), (2.5, 7), (5, 0))),
    'Z': (5.0, poly((0, 0), (5, 0), (0, 7), (5, 7))),
    'a': (4.0, [arc(2, 4.6, 2, 2.4, 0, 360, 24)] + poly((4, 2.2), (4, 7))),
    'd': (4.0, [arc(2, 4.6, 2, 2.4, 0, 360, 24)] + poly((4, 0), (4, 7))),
    'e': (4.0, poly((0.05, 4.5), (4, 4.5)) + [arc(2, 4.5, 2, 2.5, 0, -310, 24)]),
    'é': (4.0, poly((0.05, 4.5), (4, 4.5)) + [arc(2, 4.5, 2, 2.5, 0, -310, 24)]
          + poly((1.6, 1.1), (2.9, -0.3))),
    'g': (4.0, [arc(2, 4.5, 2, 2.4, 0, 360, 24)] + poly((4, 2.1), (4, 7.8))
          + [arc(2, 7.8, 2, 1.2, 0, 150)]),
    'i': (0.0, poly((0, 2), (0, 7)) + poly((0, 0.3), (0, 0.5))),
    'k': (3.7, poly((0, 0), (0, 7)) + poly((3.5, 2), (0, 5)) + poly((1.3, 3.9), (3.7, 7))),
    'l': (0.0, poly((0, 0), (0, 7))),
    'm': (6.0, poly((0, 2), (0, 7)) + [arc(1.5, 3.6, 1.5, 1.6, 180, 360)]
          + poly((3, 3.6), (3, 7)) + [arc(4.5, 3.6, 1.5, 1.6, 180, 360)] + poly((6, 3.6), (6, 7))),
    'n': (4.0, poly((0, 2), (0, 7)) + [arc(2, 4.0, 2, 2.0, 180, 360)] + poly((4, 4.0), (4, 7))),
    'p': (4.0, poly((0, 2), (0, 9)) + [arc(2, 4.6, 2, 2.4, 0, 360, 24)]),
    'r': (2.8, poly((0, 2), (0, 7)) + [arc(2.3, 4.3, 2.3, 2.3, 180, 285)]),
    't': (3.0, poly((1, 0.4), (1, 6)) + [arc(2.4, 6, 1.4, 1.0, 180, 90)] + poly((0, 2.2), (3, 2.2))),
    'v': (4.0, poly((0, 2), (2, 7), (4, 2))),
    ' ': (2.0, []),
}

GAP = 1.7


def text_width(text, scale):
    widths = [GLYPHS[c][0] for c in text]
    return (sum(widths) + GAP * (len(text) - 1)) * scale


def text_segments(text, x, y, scale):
    """Segments of text whose top-left corner (cap line) is at x, y."""
    segments = []
    for c in text:
        width, lines = GLYPHS[c]
        for line in lines:
            points = [(x + px * scale, y + py * scale) for px, py in line]
            if len(points) == 1:
                continue
            for a, b in zip(points, points[1:]):
                segments.append((a[0], a[1], b[0], b[1]))
        x += (width + GAP) * scale
    return segments


def draw_text(canvas, text, cx, cy, scale, weight, colour):
    """Centres the cap height of text on cx, cy."""
    x = cx - text_width(text, scale) / 2.0
    y = cy - 3.5 * scale
    canvas.strokes(text_segments(text, x, y, scale), weight, colour)


# --- Pictures ------------------------------------------------------------------------------

def ticket(canvas, x0, y0, x1, y1, face, edge):
    """A ticket: a rounded card whose stub, right of a dashed tear line, is a shade warmer."""
    canvas.fill(rounded_rect(x0, y0, x1, y1, 3), (x0 - 1, y0 - 1, x1 + 1, y1 + 1), edge)
    tear = x0 + (x1 - x0) * 0.7
    canvas.fill(rounded_rect(x0 + 1.2, y0 + 1.2, x1 - 1.2, y1 - 1.2, 2),
                (x0, y0, x1, y1), lambda x, y: face if x < tear else mix(face, edge, 0.25))
    dash = max((y1 - y0) / 9.0, 1.0)
    y = y0 + 2.2
    while y + dash < y1 - 2:
        canvas.fill(lambda px, py, y=y: abs(px - tear) <= 0.6 and y <= py <= y + dash,
                    (tear - 2, y - 1, tear + 2, y + dash + 1), edge)
        y += dash * 2


def background():
    width, height = 259, 463
    canvas = Canvas(width, height, BODY_TOP)
    header = 84
    for y in range(height):
        if y < header:
            shade = mix(NAVY, NAVY_LIGHT, y / header)
        elif y < header + 3:
            shade = AMBER
        elif y >= height - 6:
            shade = NAVY
        else:
            shade = mix(BODY_TOP, BODY_BOTTOM, (y - header) / (height - header))
        for x in range(width):
            canvas.rgb[y][x] = list(shade)
    # A faint rule above the footer frames the controls without drawing attention.
    for x in range(12, width - 12):
        canvas.blend(x, height - 16, PANEL_EDGE, 0.6)

    title_scale = 3.1
    title_width = text_width("DADUDEZ", title_scale)
    logo_width = 44
    left = (width - (logo_width + 14 + title_width)) / 2.0
    logo_top = 22
    ticket(canvas, left + 5, logo_top, left + logo_width + 5, logo_top + 28, mix(CREAM, AMBER, 0.3),
           AMBER_DARK)
    ticket(canvas, left, logo_top + 7, left + logo_width, logo_top + 35, CREAM, AMBER)
    text_left = left + logo_width + 14
    canvas.strokes(text_segments("DADUDEZ", text_left, 24, title_scale), 2.9, WHITE)
    sub_scale = 1.35
    canvas.strokes(text_segments("Billetterie", text_left + 1, 24 + 7 * title_scale + 10, sub_scale),
                   1.25, (190, 208, 228))
    return canvas.rows()


PRIMARY = {
    'normal': dict(top=BLUE, bottom=BLUE_DARK, edge=BLUE_EDGE, text=WHITE, shift=0),
    'selected': dict(top=(36, 81, 144), bottom=(28, 63, 114), edge=(22, 50, 92), text=(225, 234, 246),
                     shift=1),
    'disabled': dict(top=(205, 212, 220), bottom=(187, 196, 206), edge=(160, 170, 182),
                     text=(243, 245, 248), shift=0),
}

SECONDARY = {
    'normal': dict(top=WHITE, bottom=(228, 236, 245), edge=BLUE_DARK, text=BLUE_EDGE, shift=0),
    'selected': dict(top=(205, 220, 238), bottom=(190, 208, 230), edge=BLUE_EDGE, text=(22, 50, 92),
                     shift=1),
    'disabled': dict(top=(242, 244, 247), bottom=(234, 237, 241), edge=(185, 193, 203),
                     text=(165, 174, 185), shift=0),
}


def button(width, height, label, look, backdrop, text_scale):
    canvas = Canvas(width, height, backdrop)
    radius = min(5.0, height / 3.0)
    canvas.fill(rounded_rect(0.5, 0.5, width - 0.5, height - 0.5, radius),
                (0, 0, width, height), look['edge'])
    canvas.fill(rounded_rect(1.5, 1.5, width - 1.5, height - 1.5, radius - 1),
                (0, 0, width, height), vertical(look['top'], look['bottom'], 1.5, height - 1.5))
    # A one-pixel highlight under the top edge gives the face some depth.
    if look['shift'] == 0:
        for x in range(int(radius), width - int(radius)):
            canvas.blend(x, 2, WHITE, 0.18)
    draw_text(canvas, label, width / 2.0, height / 2.0 + look['shift'] + 0.5, text_scale,
              1.35 if text_scale < 1.5 else 1.6, look['text'])
    return canvas.rows(key_out=True)


def lamp(face, glow):
    canvas = Canvas(12, 12, WELL)
    canvas.fill(ellipse(6, 6, 5.6, 5.6), (0, 0, 12, 12), mix(face, (0, 0, 0), 0.35))
    canvas.fill(ellipse(6, 6, 4.6, 4.6), (0, 0, 12, 12), face)
    canvas.fill(ellipse(4.9, 4.6, 2.0, 1.6), (0, 0, 12, 12), glow)
    return canvas.rows(key_out=True)


def panel():
    width, height = 223, 87
    canvas = Canvas(width, height, PANEL)
    for y in range(height):
        for x in range(width):
            edge = x == 0 or y == 0 or x == width - 1 or y == height - 1
            canvas.rgb[y][x] = list(PANEL_EDGE if edge else mix(PANEL, (238, 243, 248), y / height))
    # Soft wells behind the three lamps, centred where the console places them.
    for cx, cy in LAMP_CENTRES:
        canvas.fill(ellipse(cx, cy, 9, 9), (cx - 10, cy - 10, cx + 10, cy + 10), WELL)
    return canvas.rows()


def computer(canvas, x0, y0, lit):
    canvas.fill(rounded_rect(x0, y0, x0 + 36, y0 + 25, 2.5), (x0 - 1, y0 - 1, x0 + 37, y0 + 26), NAVY)
    screen = (126, 200, 227) if lit else (176, 206, 230)
    canvas.fill(lambda x, y: x0 + 3 <= x <= x0 + 33 and y0 + 3 <= y <= y0 + 21,
                (x0, y0, x0 + 36, y0 + 25), vertical(mix(screen, WHITE, 0.35), screen, y0 + 3, y0 + 21))
    for i, length in enumerate((18, 12, 15)):
        canvas.fill(lambda x, y, i=i, length=length: x0 + 7 <= x <= x0 + 7 + length
                    and y0 + 7 + i * 4 <= y <= y0 + 8.4 + i * 4,
                    (x0, y0, x0 + 36, y0 + 25), mix(NAVY_LIGHT, screen, 0.45))
    canvas.fill(lambda x, y: x0 + 15 <= x <= x0 + 21 and y0 + 25 <= y <= y0 + 30,
                (x0, y0 + 24, x0 + 36, y0 + 31), SLATE)
    canvas.fill(rounded_rect(x0 + 8, y0 + 30, x0 + 28, y0 + 33, 1.5), (x0, y0 + 29, x0 + 36, y0 + 34), NAVY)


def animation_frame(step):
    """Step 0 to 7: the sheet leaves the stack (0) and reaches the screen (7)."""
    width, height = 130, 38
    backdrop = mix(BODY_TOP, BODY_BOTTOM, 0.2)
    canvas = Canvas(width, height, backdrop)
    for i in range(3):
        ticket(canvas, 6 + i * 2, 28 - i * 6, 38 + i * 2, 36 - i * 6, CREAM, AMBER_DARK)
    computer(canvas, 90, 3, lit=(step == 7))

    def path(t):
        return 24 + (108 - 24) * t, 16 - 15 * math.sin(math.pi * t) + 2 * t

    for i in range(1, 14):
        x, y = path(i / 14.0)
        canvas.fill(ellipse(x, y + 2, 0.9, 0.9), (x - 2, y, x + 2, y + 4), PANEL_EDGE)
    x, y = path(step / 7.0)
    ticket(canvas, x - 8, y - 3.5, x + 8, y + 6.5, CREAM, AMBER)
    return canvas.rows(key_out=True)


def icon():
    canvas = Canvas(32, 32, NAVY)
    for y in range(32):
        for x in range(32):
            canvas.rgb[y][x] = list(mix(NAVY_LIGHT, NAVY, y / 31))
    ticket(canvas, 4, 9, 28, 24, CREAM, AMBER)
    return canvas.rows()


# --- BMP files -----------------------------------------------------------------------------

def bmp_header(width, height, bits, palette_size, image_size):
    offset = 14 + 40 + palette_size * 4
    file_header = struct.pack('<2sIHHI', b'BM', offset + image_size, 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, image_size,
                       2835, 2835, palette_size, 0)
    return file_header + info


def pixels24(rows):
    """Bottom row first, blue-green-red, each row padded to four bytes."""
    stride = (len(rows[0]) * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + bytes(stride - len(line))
    return data


def write_bmp24(name, rows):
    height, width = len(rows), len(rows[0])
    data = pixels24(rows)
    with open(os.path.join(HERE, name), 'wb') as out:
        out.write(bmp_header(width, height, 24, 0, len(data)) + data)


def write_ico(name, rows):
    """The same pixels as an icon file with one 24-bit image, every pixel opaque: an icon
    entry is the bitmap at twice its height, colours then an all-clear 1-bit AND mask."""
    height, width = len(rows), len(rows[0])
    mask_stride = ((width + 31) // 32) * 4
    data = pixels24(rows) + bytes(mask_stride * height)
    info = struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, 24, 0, len(data), 0, 0, 0, 0)
    image = info + data
    header = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 24, len(image),
                        len(header) + 16)
    with open(os.path.join(HERE, name), 'wb') as out:
        out.write(header + entry + image)


def palette_of(rows):
    """At most 256 colours: the key stays exact, the rest are rounded more coarsely until
    they fit."""
    for step in (1, 2, 4, 8, 16):
        def reduce(c, step=step):
            if c == KEY:
                return c
            return tuple(min(255, (v + step // 2) // step * step) for v in c)
        colours = sorted({reduce(c) for row in rows for c in row})
        if len(colours) <= 256:
            return colours, reduce
    raise ValueError("picture has too many colours")


def write_bmp8(name, rows):
    height, width = len(rows), len(rows[0])
    colours, reduce = palette_of(rows)
    index = {c: i for i, c in enumerate(colours)}
    stride = (width + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytes(index[reduce(c)] for c in row)
        data += line + bytes(stride - len(line))
    palette = b''.join(bytes((b, g, r, 0)) for r, g, b in colours)
    with open(os.path.join(HERE, name), 'wb') as out:
        out.write(bmp_header(width, height, 8, len(colours), len(data)) + palette + data)


def main():
    write_bmp24('202.bmp', background())
    write_bmp24('128.bmp', icon())
    write_ico('128.ico', icon())
    backdrop = mix(BODY_TOP, BODY_BOTTOM, 0.5)
    primary = [
        ((156, 157, 164), 87, 21, "Valider", 1.3),
        ((158, 160, 163), 96, 29, "Evénement", 1.45),
        ((167, 168, 169), 56, 21, "Ok", 1.3),
    ]
    for ids, width, height, label, scale in primary:
        for picture_id, state in zip(ids, ('normal', 'selected', 'disabled')):
            write_bmp8(f'{picture_id}.bmp', button(width, height, label, PRIMARY[state], backdrop, scale))
    secondary = [((204, 205, 206), "Imprimer"), ((211, 214, 213), "Vidange")]
    for ids, label in secondary:
        for picture_id, state in zip(ids, ('normal', 'selected', 'disabled')):
            write_bmp24(f'{picture_id}.bmp', button(76, 21, label, SECONDARY[state], backdrop, 1.25))
    write_bmp24('208.bmp', lamp((214, 64, 58), (255, 190, 180)))
    write_bmp24('209.bmp', lamp((52, 168, 83), (200, 245, 205)))
    write_bmp24('210.bmp', panel())
    frame_ids = (185, 186, 187, 188, 189, 190, 191, 184)
    for step, picture_id in enumerate(frame_ids):
        write_bmp24(f'{picture_id}.bmp', animation_frame(step))


if __name__ == '__main__':
    main()
