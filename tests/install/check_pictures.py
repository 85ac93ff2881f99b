#!/usr/bin/env python3
"""Checks a grab of the login dialog against the pictures the program carries.

Usage: check_pictures.py GRAB.ppm RES_FOLDER

The dialog paints background 202 stretched over its client area and draws the "Valider"
button with picture 164 (disabled) while the service cannot be reached. A program that
lost its pictures shows a plain grey dialog and a plain button, and fails here.
"""

import struct
import sys


def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b'P6' or fields[3] != b'255':
        raise SystemExit(f'{path}: not an 8-bit binary PPM')
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    return width, height, lambda x, y: tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])


def read_bmp(path):
    with open(path, 'rb') as f:
        data = f.read()
    offset = struct.unpack_from('<I', data, 10)[0]
    width, height, _, bits = struct.unpack_from('<iiHH', data, 18)
    colours = struct.unpack_from('<I', data, 46)[0] or (1 << bits if bits <= 8 else 0)
    palette = [tuple(data[54 + 4 * i:54 + 4 * i + 3][::-1]) for i in range(colours)]
    stride = (width * bits // 8 + 3) & ~3

    def pixel(x, y):
        row = offset + (height - 1 - y) * stride
        if bits == 24:
            return tuple(data[row + 3 * x:row + 3 * x + 3][::-1])
        return palette[data[row + x]]
    return width, height, pixel


def close(a, b, tolerance=40):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def share(pairs):
    pairs = list(pairs)
    return sum(1 for a, b in pairs if close(a, b)) / max(len(pairs), 1)


def main():
    grab_path, res = sys.argv[1], sys.argv[2]
    width, height, shown = read_ppm(grab_path)
    bw, bh, background = read_bmp(f'{res}/202.bmp')
    # The title band above the first control: the background alone, stretched.
    band = [(shown(x, y), background(x * bw // width, y * bh // height))
            for y in range(0, 110) for x in range(0, width)]
    band_share = share(band)
    # The button: picture 164 at control 1028 (58,208 in dialog units), but for its
    # see-through key colour, found at the picture's top-left pixel.
    pw, ph, picture = read_bmp(f'{res}/164.bmp')
    left, top = round(58 * 1.5), round(208 * 1.625)
    key = picture(0, 0)
    button = [(shown(left + x, top + y), picture(x, y))
              for y in range(ph) for x in range(pw) if picture(x, y) != key]
    button_share = share(button)
    print(f'{width}x{height} window; title band matches background 202 at {band_share:.0%}, '
          f'button matches picture 164 at {button_share:.0%}')
    if band_share < 0.9 or button_share < 0.8:
        raise SystemExit('the window does not show the program\'s pictures')


if __name__ == '__main__':
    main()
