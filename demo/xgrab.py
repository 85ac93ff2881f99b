#!/usr/bin/env python3
"""Grabs what an X server shows, as a PNG or PPM file, through libX11 (ctypes).

Usage: xgrab.py OUT.png|OUT.ppm [WINDOW]     the whole screen, or the screen under WINDOW
       xgrab.py --signature WINDOW           prints a digest and the number of colours

The pixels are read from the root window, so a window is taken as it stands on the screen,
dialogs on top of it included. (xwd -root returns a black screen once the program has two
windows with colormaps of their own; reading the root directly does not.)
"""

import ctypes
import ctypes.util
import hashlib
import struct
import sys
import zlib


class XImage(ctypes.Structure):
    _fields_ = [
        ('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
        ('format', ctypes.c_int), ('data', ctypes.POINTER(ctypes.c_char)),
        ('byte_order', ctypes.c_int), ('bitmap_unit', ctypes.c_int),
        ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
        ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int),
        ('bits_per_pixel', ctypes.c_int), ('red_mask', ctypes.c_ulong),
        ('green_mask', ctypes.c_ulong), ('blue_mask', ctypes.c_ulong),
    ]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int),
                ('height', ctypes.c_int), ('border_width', ctypes.c_int),
                ('rest', ctypes.c_char * 256)]


Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


def load_x11():
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library('X11') or 'libX11.so.6')
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                         ctypes.POINTER(XWindowAttributes)]
    x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                          ctypes.c_int, ctypes.c_int,
                                          ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_ulong)]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def grab(window_id):
    """The RGB bytes, width and height of the screen, or of the screen under a window."""
    x11 = load_x11()
    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit('xgrab: cannot open the display')
    root = x11.XDefaultRootWindow(display)
    attributes = XWindowAttributes()
    target = window_id if window_id is not None else root
    if not x11.XGetWindowAttributes(display, target, ctypes.byref(attributes)):
        raise SystemExit(f'xgrab: no window {target:#x}')
    left, top = ctypes.c_int(0), ctypes.c_int(0)
    if target != root:
        child = ctypes.c_ulong(0)
        x11.XTranslateCoordinates(display, target, root, 0, 0, ctypes.byref(left),
                                  ctypes.byref(top), ctypes.byref(child))
    width, height = attributes.width, attributes.height
    image = x11.XGetImage(display, root, left.value, top.value, width, height, ALL_PLANES, Z_PIXMAP)
    if not image:
        raise SystemExit('xgrab: the server refused the image (is the window on the screen?)')
    picture = image.contents
    if picture.bits_per_pixel != 32 or (picture.red_mask, picture.green_mask, picture.blue_mask) != (
            0xFF0000, 0xFF00, 0xFF):
        raise SystemExit('xgrab: only 24-bit true-colour screens are handled')
    stride = picture.bytes_per_line
    raw = ctypes.string_at(picture.data, stride * height)
    rgb = bytearray(width * height * 3)
    for y in range(height):
        line = raw[y * stride:y * stride + width * 4]
        if picture.byte_order == 0:  # least significant byte first: B, G, R, pad
            rgb[y * width * 3 + 0:(y + 1) * width * 3:3] = line[2::4]
            rgb[y * width * 3 + 1:(y + 1) * width * 3:3] = line[1::4]
            rgb[y * width * 3 + 2:(y + 1) * width * 3:3] = line[0::4]
        else:
            rgb[y * width * 3 + 0:(y + 1) * width * 3:3] = line[1::4]
            rgb[y * width * 3 + 1:(y + 1) * width * 3:3] = line[2::4]
            rgb[y * width * 3 + 2:(y + 1) * width * 3:3] = line[3::4]
    x11.XCloseDisplay(display)
    return bytes(rgb), width, height


def png(rgb, width, height):
    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body
                + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))
    rows = b''.join(b'\0' + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(rows, 6)) + chunk(b'IEND', b''))


def main():
    args = sys.argv[1:]
    if len(args) == 2 and args[0] == '--signature':
        rgb, _, _ = grab(int(args[1], 0))
        colours = len({rgb[i:i + 3] for i in range(0, len(rgb), 3)})
        print(hashlib.md5(rgb).hexdigest(), colours)
        return
    if len(args) not in (1, 2) or args[0].startswith('-'):
        raise SystemExit(__doc__)
    rgb, width, height = grab(int(args[1], 0) if len(args) == 2 else None)
    with open(args[0], 'wb') as out:
        if args[0].endswith('.ppm'):
            out.write(b'P6\n%d %d\n255\n' % (width, height) + rgb)
        else:
            out.write(png(rgb, width, height))


if __name__ == '__main__':
    main()
