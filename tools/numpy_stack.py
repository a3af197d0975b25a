#!/usr/bin/python3
"""Mean of every frame of a 16-bit mono SER video with numpy, streaming: each frame is read into
one reused buffer and added to a float32 sum, then the sum is divided by the frame count (no
alignment). The peer of the stacking benchmark.

Pixels are read as little-endian unsigned 16-bit values, as the common capture programs write
them. The mean is written as float32 to OUT.npy when given.

Usage: tools/numpy_stack.py FILE.ser [OUT.npy]
"""
import struct
import sys

import numpy as np

HEADER_BYTES = 178


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], "rb", buffering=0) as f:
        header = f.read(HEADER_BYTES)
        width, height, depth, frames = struct.unpack_from("<4i", header, 26)
        if depth <= 8 or width <= 0 or height <= 0 or frames <= 0:
            sys.stderr.write("not a 16-bit mono SER video: " + argv[1] + "\n")
            return 1
        raw = np.empty((height, width), dtype="<u2")
        view = memoryview(raw).cast("B")
        total = np.zeros((height, width), dtype=np.float32)
        for _ in range(frames):
            if f.readinto(view) != raw.nbytes:
                sys.stderr.write("the video ends early: " + argv[1] + "\n")
                return 1
            np.add(total, raw, out=total)
    total /= np.float32(frames)
    if len(argv) == 3:
        np.save(argv[2], total)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
