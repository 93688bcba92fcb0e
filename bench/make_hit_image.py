#!/usr/bin/env python3
"""Writes a disk image of SIZE bytes (not sparse) holding exactly HITS
sectors with 55 AA at bytes 510 and 511, spread evenly; every other byte is
a fixed filler with no signature.

usage: make_hit_image.py PATH SIZE_BYTES HITS
"""
import sys

path, size, hits = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
sectors = size // 512
plain = bytes([0x5A]) * 512
hit = plain[:510] + b"\x55\xaa"
step = sectors // hits if hits else sectors + 1
chunk_sectors = 2048
with open(path, "xb") as out:  # never over a file that is there
    for first in range(0, sectors, chunk_sectors):
        count = min(chunk_sectors, sectors - first)
        out.write(b"".join(hit if (s % step == 0 and s // step < hits) else plain
                           for s in range(first, first + count)))
