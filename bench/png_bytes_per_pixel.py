"""Bytes per pixel of PNG files: their bytes over the pixels their headers declare.

Usage: png_bytes_per_pixel.py [--total-bytes FILE] PNG...
With --total-bytes, the bytes are FILE's (a PDF holding those pictures) and the
pixels the pictures'. Prints one number.
"""
import os
import struct
import sys


def pixels(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    if head[:8] != b'\x89PNG\r\n\x1a\n' or head[12:16] != b'IHDR':
        raise SystemExit(f'not a PNG file: {path}')
    width, height = struct.unpack('>II', head[16:24])
    return width * height


def main(args):
    total = None
    if args[:1] == ['--total-bytes']:
        total, args = args[1], args[2:]
    if not args:
        raise SystemExit('no PNG files given')
    count = sum(pixels(p) for p in args)
    size = os.path.getsize(total) if total is not None else sum(os.path.getsize(p) for p in args)
    print(f'{size / count:.6f}')


if __name__ == '__main__':
    main(sys.argv[1:])
